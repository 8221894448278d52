/*
 * Keeps the clock, score, combo and trucks of a Free arena. SetLevel and PlaceTrucks prepare a
 * round and StartPlay sets it going. From then on Update drives the countdown, the verdict and the
 * end of a combo, while global events for air time, speed and hit obstacles feed Scored,
 * ShowAddedScore and SetScore. The win and fail flags in TrackLevelGlobalEvent are shared state
 * that keeps the verdict from being taken twice.
 */
#include "game/modes/free/FreeModeGameManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/foundation/config/SceneIndex.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/foundation/util/ListExtension.hpp"
#include "game/modes/free/Sensor.hpp"
#include "game/modes/free/VehicleBotController.hpp"
#include "game/services/analytics/AppEventTracker.hpp"
#include "game/vehicle/truck/ModuleRotateVehicleCrash.hpp"
#include "game/vehicle/truck/NewTruckController.hpp"

namespace {
// Replaces the first "{0}" only; a template without one comes back unchanged.
std::string Format(const char* format, const std::string& value) {
    std::string s = format;
    auto at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, value);
    return s;
}
void SetText(const eng::Ref<eng::Text>& t, const std::string& text) {
    if (auto* p = t.Get()) p->text = text;
}
}  // namespace

void FreeModeGameManager::Awake() {
    // Overrides whatever the field held before, so the combo window is 4 s from here on.
    timeCountCombo = 4;
    // A second Awake must not add the handlers again, or each event would score twice.
    if (!subscribed_) {
        subscribed_ = true;
        hit_ = TrackLevelGlobalEvent::OnHitObstacles.Add([this] { HitTarget(); });
        air_ = TrackLevelGlobalEvent::OnAirBone.Add([this] { OnAir(); });
        fast_ = TrackLevelGlobalEvent::OnHighSpeed.Add([this] { OnHighSpeed(); });
    }
    TrackLevelGlobalEvent::isFreeMode = true;
    if (auto* t = encourageText.Get()) {
        originalScale = t->transform().localScale();
        originalColor = t->color;
    }
}

// The handlers capture this, so they have to be removed with the tokens kept in Awake before the
// object is gone.
void FreeModeGameManager::OnDestroy() {
    if (!subscribed_) return;
    subscribed_ = false;
    TrackLevelGlobalEvent::OnHitObstacles.Remove(hit_);
    TrackLevelGlobalEvent::OnAirBone.Remove(air_);
    TrackLevelGlobalEvent::OnHighSpeed.Remove(fast_);
}

int FreeModeGameManager::SceneBuildIndex() const { return SceneIndex::freeStyleSceneIndex; }

float FreeModeGameManager::TargetScore() const {
    auto* level = trackLevelInstance.Get();
    // Without a level the target is 0, which a score of 0 already reaches.
    return level ? level->targetScore : 0.f;
}

void FreeModeGameManager::SetLevel(FreeModeLevel* level) {
    trackLevelInstance = level;
    mode = BrontixMode::Free;
    TrackLevelGlobalEvent::win = TrackLevelGlobalEvent::fail = false;
    if (level) totalTime = level->totalTime;
    timeRemaining = totalTime;
    // SetScore adds its argument, so 0 changes no points and just redraws the score against the
    // new target.
    SetScore(0);
}

void FreeModeGameManager::StartTimer() {
    isTimerRunning = true;
    // Copies totalTime, so SetLevel has to run first for the level's own limit to apply.
    timeRemaining = totalTime;
}

void FreeModeGameManager::Update() {
    // The combo window is counted below this check as well, so it stands still while the timer is
    // stopped.
    if (!isTimerRunning) return;
    float dt = eng::Time::deltaTime();
    timeRemaining -= dt;
    if (timeRemaining <= 0) {
        timeRemaining = 0;
        isTimerRunning = false;
    }
    // Rounded down: 5.98 s left shows "5", and that is also when the text turns red, since the
    // test is for less than 6.
    SetText(countdownText, std::to_string(int(std::floor(timeRemaining))));
    if (timeRemaining < 6)
        if (auto* t = countdownText.Get()) t->color = eng::Color(1, 0, 0, 1);
    // Comes after the new time is stored, so the verdict uses this frame's value. The clock may
    // still run from 1 to 0 afterwards; the flags stop a second verdict.
    EndTest();
    timeComboCountdown -= dt;
    // With no new score inside the window the multiplier falls back to 1 and the praise panel
    // closes. While nothing is scored this simply repeats every timeCountCombo seconds.
    if (timeComboCountdown <= 0) {
        isCombo = false;
        comboCount = 1;
        timeComboCountdown = timeCountCombo;
        if (auto* p = encourageTextPanel.Get()) p->SetActive(false);
    }
}

// Decided in the first frame with less than one second left, whatever the minutes.
void FreeModeGameManager::EndTest() {
    // Less than 1 s left is the moment the countdown shows "0".
    if (timeRemaining >= 1 || TrackLevelGlobalEvent::win || TrackLevelGlobalEvent::fail) return;
    if (auto* p = encourageTextPanel.Get()) p->SetActive(false);
    if (TargetScore() <= float(currentScore)) {
        eng::Log("On Win Freemode");
        OnWin();
    } else {
        OnLose();
    }
}

void FreeModeGameManager::Scored(const char* praise) {
    SetText(encourageText, praise);
    ShowAddedScore();
    if (auto* p = encourageTextPanel.Get()) p->SetActive(true);
}

void FreeModeGameManager::OnAir() { Scored("AIRBORNE!"); }
void FreeModeGameManager::OnHighSpeed() { Scored("SPEEDY!"); }
void FreeModeGameManager::HitTarget() { Scored("DESTROYER!"); }

// The first score of a chain pays the base once, and each one that follows in time raises the
// multiplier before paying. With baseScore 1000, three chained events add 1000, 2000 and 3000,
// together 6000.
void FreeModeGameManager::ShowAddedScore() {
    int base = int(baseScore);
    if (isCombo) {
        ++comboCount;
        SetText(addedScoreText, "Combo X" + std::to_string(comboCount) + " +" + std::to_string(base * comboCount));
    } else {
        SetText(addedScoreText, " +" + std::to_string(base * comboCount));
        isCombo = true;
    }
    // Each score restarts the full window, so a chain can go on as long as no gap reaches
    // timeCountCombo.
    timeComboCountdown = timeCountCombo;
    SetScore(base * comboCount);
}

// Adds points to the running total; it does not replace it. The text turns green once the total
// reaches the target, by the same comparison that EndTest uses.
void FreeModeGameManager::SetScore(int points) {
    currentScore += points;
    std::string shown = std::to_string(currentScore) + "/" + std::to_string(int(TargetScore()));
    SetText(scoreText, Format(TargetScore() <= float(currentScore) ? greenFormat : whiteFormat, shown));
}

int FreeModeGameManager::RecordWin() {
    // Without user data nothing is recorded and the reward is 0.
    if (!UserData::current) return 0;
    auto& user = *UserData::current;
    // Sent before levelFree can grow, so the event carries the number the user had while playing.
    AppEventTracker::PushEvent_Level(user.levelFree, eng::Time::realtimeSinceStartup() - timeFromStart, false, true,
                                     BrontixMode::Free);
    // freeLevelIndex counts from 0 and levelFree from 1. Winning index 2 with levelFree 3 raises
    // it to 4, while winning index 0 again leaves it at 3.
    if (freeLevelIndex + 1 == user.levelFree) {
        ++user.levelFree;
        AppEventTracker::PushEventProperty_Level(user.levelFree);
    }
    // Read after the possible increase, hence the minus 1: a first win of level 3 has just made
    // levelFree 4 and looks up 3.
    int reward = TrackCommonData::GetRewardCashForLevelFree(user.levelFree - 1);
    user.cash += reward;
    // No level-finish milestone from this mode: the Track finish counter it would read never moves here.
    eng::Log("Free level " + std::to_string(freeLevelIndex + 1) + " won");
    return reward;
}

void FreeModeGameManager::RecordLose() {
    if (UserData::current)
        AppEventTracker::PushEvent_Level(UserData::current->levelFree, eng::Time::realtimeSinceStartup() - timeFromStart,
                                         false, false, BrontixMode::Free);
    eng::Log("Free level " + std::to_string(freeLevelIndex + 1) + " lost");
}

// Only sets the values; the verdict follows in the next Update, and only if the timer is running.
void FreeModeGameManager::Win() {
    currentScore = int(TargetScore());
    timeRemaining = 0;
}

void FreeModeGameManager::Lose() {
    currentScore = int(TargetScore()) - 100;
    timeRemaining = 0;
}

void FreeModeGameManager::PlaceTrucks(FreeModeLevel& level, eng::SceneObject& truckTemplate, int selectedCars) {
    // A level without a start position puts the player at the world origin.
    eng::Transform* start = level.startCarPosition.Get();
    eng::SceneObject* player = eng::Instantiate(truckTemplate, start ? start->position() : eng::Vector3(0.f),
                                                start ? start->rotation() : eng::Quaternion(1, 0, 0, 0));
    // The player's truck chases nobody.
    if (auto* sensor = player->GetComponent<Sensor>()) sensor->SetEnabled(false);
    player->SetActive(true);
    currentCarController = player->GetComponent<NewTruckController>();

    vehicleBotControllers.clear();
    std::vector<eng::Ref<eng::Transform>> spawns;
    // Empty entries are dropped here, which is why the loop below uses each spawn without a check.
    for (auto& t : level.botTransform)
        if (t) spawns.push_back(t);
    ListExtension::Shuffle(spawns);
    // The smallest of the three wins: a level asking for 5 bots, 3 selected cars and 4 spawn
    // points gives 3 bots. It also ensures that a spawn is left for every pick.
    int n = std::min({level.botNumb, selectedCars, int(spawns.size())});
    for (int i = 0; i < n; ++i) {
        int pick = eng::Random::Range(0, int(spawns.size()));
        eng::Transform* at = spawns[size_t(pick)].Get();
        // A used point leaves the list, so no two bots start on the same one.
        spawns.erase(spawns.begin() + pick);
        eng::SceneObject* bot = eng::Instantiate(truckTemplate, at->position(),
                                                 eng::Quat::Euler(0, eng::Random::Range(0.f, 360.f), 0));
        bot->name = "Bot " + std::to_string(i + 1);
        // A bot rights itself on its own throttle and tells the HUD nothing; it raises no scoring events.
        if (auto* crash = bot->GetComponent<ModuleRotateVehicleWrapper>()) {
            auto& m = crash->module;
            m.so_TruckCrashChanel = m.so_TruckEndCrashChanel = m.so_TruckCrashCanNotRotateChanel = m.so_FlipChanel = nullptr;
        }
        // The copy loses its player controller before it is activated below.
        if (auto* watch = bot->GetComponent<NewTruckController>()) eng::DestroyImmediate(watch);
        if (auto* truck = bot->GetComponent<eng::TruckVehicle>()) truck->steerReturn = false;
        auto* driver = bot->AddComponent<VehicleBotController>();
        bot->SetActive(true);
        driver->Init();
        driver->target = currentCarController;
        // The player becomes the sensor's standing target, to which it returns whenever no hitable
        // object is near.
        if (auto* sensor = driver->sensor.Get()) sensor->SetTarget(&player->transform());
        vehicleBotControllers.emplace_back(driver);
    }
}

// Needs SetLevel and PlaceTrucks to have run: the timer copies the level's time, and only bots
// already in the list are started.
void FreeModeGameManager::StartPlay() {
    StartTimer();
    if (auto* c = controllerUI.Get()) c->SetActive(true);
    if (auto* p = playScreen.Get()) p->SetActive(true);
    for (auto& b : vehicleBotControllers)
        if (auto* bot = b.Get()) bot->StartEngine();
}
