/*
 * Settles an arena run once, as a win or a loss, and moves from the driving HUD to the matching
 * screen. OnWin and OnLose set a shared flag in TrackLevelGlobalEvent, let the derived mode record
 * the outcome through its hook, then start a timed routine. Replay, next level and home all leave
 * through LoadScene.
 */
#include "game/modes/free/TruckArenaGameManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tween.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/config/SceneIndex.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/frontend/LoadingUIController.hpp"

namespace {
void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (auto* p = o.Get()) p->SetActive(on);
}
}  // namespace

void TruckArenaGameManager::HideHuds() {
    SetActive(controllerUI, false);
    SetActive(playScreen, false);
}

void TruckArenaGameManager::OnWin() {
    // The first outcome stands: a loss reported after a win does nothing, and no second reward is
    // recorded while either flag is set.
    if (TrackLevelGlobalEvent::win || TrackLevelGlobalEvent::fail) return;
    TrackLevelGlobalEvent::win = true;
    int reward = RecordWin();
    StartRoutine(WinRoutine(reward));
}

void TruckArenaGameManager::OnLose() {
    if (TrackLevelGlobalEvent::win || TrackLevelGlobalEvent::fail) return;
    TrackLevelGlobalEvent::fail = true;
    RecordLose();
    StartRoutine(LoseRoutine());
}

eng::Routine TruckArenaGameManager::WinRoutine(int reward) {
    HideHuds();
    co_await eng::WaitSeconds(0.2f);
    co_await eng::WaitSeconds(0.2f);
    SetActive(completeScreen, true);
    ShowResult(reward);
}

eng::Routine TruckArenaGameManager::LoseRoutine() {
    HideHuds();
    co_await eng::WaitSeconds(0.5f);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Music, false);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, false);
    SetActive(failScreen, true);
    co_await eng::WaitSeconds(1);
}

void TruckArenaGameManager::PauseGame() {
    HideHuds();
    SetActive(pauseScreen, true);
    eng::Time::SetTimeScale(0);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, false);
}

void TruckArenaGameManager::Continue() {
    SetActive(pauseScreen, false);
    SetActive(playScreen, true);
    SetActive(controllerUI, true);
    eng::Time::SetTimeScale(1);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, true);
}

void TruckArenaGameManager::LoadScene(int buildIndex, const char* placement) {
    // Undoes what PauseGame and LoseRoutine leave behind; otherwise the next scene could start
    // with time at 0 and the sound off.
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Music, true);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, true);
    eng::Time::SetTimeScale(1);
    // A bound OnLoadScene replaces the loading entirely. Without one the loading screen does it,
    // and with neither the scene loads directly and the placement is unused.
    if (OnLoadScene) {
        OnLoadScene(buildIndex, placement);
        return;
    }
    if (auto* loading = LoadingUIController::Instance()) loading->PlayLoadingSceneTransition(buildIndex, placement);
    else eng::Runtime::Current().LoadScene(buildIndex);
}

void TruckArenaGameManager::Replay() { LoadScene(SceneBuildIndex(), ReplayPlacement()); }

void TruckArenaGameManager::LoadNextLevel() {
    // Advancing comes first, so that a mode whose scene index or placement depends on the level
    // answers for the new one.
    AdvanceLevel();
    LoadScene(SceneBuildIndex(), NextLevelPlacement());
}

void TruckArenaGameManager::BackToHome() { LoadScene(SceneIndex::garageSceneIndex, "load_garage"); }
