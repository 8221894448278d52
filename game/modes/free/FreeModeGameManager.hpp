#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"
#include "game/foundation/config/BrontixMode.hpp"
#include "game/modes/free/FreeModeLevel.hpp"
#include "game/modes/free/TruckArenaGameManager.hpp"

namespace eng {
class Text;
}

// Runs a Free arena: a countdown, and big air, high speed and dented obstacles scoring baseScore times
// a combo that grows while they follow within timeCountCombo; in the last second the level is won when
// the score has reached the target.
class NewTruckController;
class VehicleBotController;

class FreeModeGameManager : public TruckArenaGameManager {
public:
    static inline BrontixMode mode = BrontixMode::Track;
    static inline int freeLevelIndex = 0;
    static constexpr const char* greenFormat = "<color=#01F800>{0}</color>";
    static constexpr const char* whiteFormat = "<color=white>{0}</color>";

    eng::Ref<eng::Text> countdownText, scoreText, encourageText, addedScoreText, targetText;
    eng::Ref<eng::SceneObject> encourageTextPanel;
    float totalTime = 60;
    float baseScore = 1000;
    float timeCountCombo = 4;
    float highlightSizeMultiplier = 1.2f;
    float highlightDuration = 1;
    int currentScore = 0;

    int resetRemainingCount = 0;
    int comboCount = 1;
    bool isCombo = false;
    float timeComboCountdown = 0;
    float timeRemaining = 0;
    bool isTimerRunning = false;
    eng::Ref<FreeModeLevel> trackLevelInstance;
    eng::Ref<NewTruckController> currentCarController;
    std::vector<eng::Ref<VehicleBotController>> vehicleBotControllers;
    eng::Vector3 originalScale{1.f};
    eng::Color originalColor = eng::Color::white;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The level's target and time; the timer waits for StartTimer.
    void SetLevel(FreeModeLevel* level);
    void StartTimer();
    // The player's truck at the level's start, and as many bot copies as the level, the selected cars
    // and the spawn points allow, each upright on a spawn point with a random heading.
    void PlaceTrucks(FreeModeLevel& level, eng::SceneObject& truckTemplate, int selectedCars);
    // The banner has gone: the clock runs, the controls show and the bots set off.
    void StartPlay();
    void OnAir();
    void OnHighSpeed();
    void HitTarget();
    void ShowAddedScore();
    void SetScore(int points);
    // Test shortcuts: the last second with the score at the target, or 100 short of it.
    void Win();
    void Lose();

protected:
    const char* ModeName() const override { return "Free"; }
    int SceneBuildIndex() const override;
    int RecordWin() override;
    void RecordLose() override;
    void AdvanceLevel() override { ++freeLevelIndex; }
    const char* ReplayPlacement() const override { return "retry_level_free"; }
    const char* NextLevelPlacement() const override { return "next_level_free"; }

private:
    float TargetScore() const;
    void Scored(const char* praise);
    void EndTest();
    eng::EventToken hit_ = 0, air_ = 0, fast_ = 0;
    bool subscribed_ = false;
};
