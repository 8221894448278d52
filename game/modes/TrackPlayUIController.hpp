#pragma once
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Slider.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

class KVD_CarController;

// The in-play HUD of the track scenes: pause, the reset button with the resets left, the checkpoint
// notice and one race-progress bar per car.
class TrackPlayUIController : public BaseUIController {
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::CanvasGroup> checkPointCanvasGroup;
    eng::Tween showCheckPointTween;
    eng::Ref<eng::Text> textResetCount;
    eng::Ref<eng::SceneObject> backButton;
    int resetRemainingCount = 0;
    eng::Callback<> OnPause;
    eng::Callback<> OnReplay;
    eng::Ref<eng::Slider> playerProgressSlider;
    std::vector<eng::Ref<eng::Slider>> raceProgressSliderList;  // by car slot, for the AI cars
    eng::Ref<eng::SceneObject> progressBarBackground;
    std::vector<eng::Ref<KVD_CarController>> carControllers;
    int count = 1;

    void Pause();
    // The reset button.
    void Replay();
    // Fades in over 0.35 s, then runs OnHide (the animated screens' "shown" callback).
    void Show() override;
    void SetResetRemainingCount(int remaining);
    // The reset button shows only when asked for and with resets left.
    void SetBackButtonEnabled(bool flag);
    void ShowCheckPointNotification();
    void SetUpRaceProgress();
    void SetRaceProgressVisible(bool visible);
    void ResetRaceProgress();
    void SetCarControllers(const std::vector<eng::Ref<KVD_CarController>>& cars) { carControllers = cars; }
    void Update() override;

private:
    eng::Slider* SliderOf(const KVD_CarController& car) const;
};
