// The end of an attempt: the win with its reward and result screen, the loss with the wasted
// sequence, and the second chances they lead to.
#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/tween/Tween.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSUIController.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/modes/TrackTransitionUIController.hpp"
#include "game/modes/screens/TrackCompleteUIController.hpp"
#include "game/modes/screens/TrackFailUIController.hpp"
#include "game/modes/screens/TrackWastedUIController.hpp"
#include "game/modes/triggers/CarVolumeWin.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"
#include "sdk/adjust/Adjust.hpp"

using namespace eng;

namespace {
const char* ModeName(BrontixMode mode) { return mode == BrontixMode::Ramp ? "Ramp" : "Track"; }

// The mode's progress counter (the next playable level, from 1) and the index being played.
int* ProgressCounter(UserData& r, BrontixMode mode) {
    // A mode other than Track or Ramp has no counter here, so a win in it gets null and moves no
    // progress.
    return mode == BrontixMode::Track ? &r.levelTrack : mode == BrontixMode::Ramp ? &r.levelRamp : nullptr;
}

// Turns the camera towards the target without moving it. Within 0.0001 units there is no usable
// direction to build a rotation from, so the old one is kept.
void LookFrom(Camera& view, Vector3 target) {
    const Vector3 d = target - view.transform().position();
    if (glm::length(d) > 1e-4f) view.transform().SetRotation(Quat::LookRotation(d));
}
}  // namespace

// Returns null for every count that is not a milestone, and OnWin then sends nothing: the fifth
// win has a token, the sixth has none.
const char* TrackGamePlay::AdjustMilestoneToken(int finishLevelCount) {
    switch (finishLevelCount) {
    case 5: return "w8ot4d";
    case 8: return "x1hs6g";
    case 9: return "b7ec2u";
    case 10: return "t5gy9m";
    case 13: return "n4va8h";
    default: return nullptr;
    }
}

// Relies on OnWin having moved the counter already. A first win of level 3 raises the counter from
// 3 to 4, and 4 - 1 looks up the reward of level 3. Without a record, LevelNumber() + 1 stands in
// for the raised counter, so the lookup gets the same number.
int TrackGamePlay::CurrentRewardCash() {
    const UserData* r = UserData::current.get();
    const int counter = !r ? LevelNumber() + 1 : gameMode == BrontixMode::Ramp ? r->levelRamp : r->levelTrack;
    return TrackCommonData::GetRewardCashForLevel(counter - 1);
}

// One remaining character, or none, counts as the last chance.
bool TrackGamePlay::IsLastChance() const { return characters.size() < 2; }

void TrackGamePlay::OnWin() {
    // Decided once: a second win, or a win after a loss, changes nothing.
    if (TrackLevelGlobalEvent::win || TrackLevelGlobalEvent::fail) return;
    // The order below matters: the level event reads the counter before it moves, and the cash is
    // worked out after it has moved.
    phase = Phase::Done;
    UserData* r = UserData::current.get();
    const int index = LevelNumber() - 1;
    int* counter = r ? ProgressCounter(*r, gameMode) : nullptr;
    const int level = counter ? *counter : LevelNumber();
    AppEventTracker::PushEvent_Level(level, Time::realtimeSinceStartup() - timeFromLastReplay, false, true, gameMode);
    // Only a win at the edge of the player's progress moves the counter. With the counter at 3,
    // winning level 3 (index 2) makes it 4, while winning level 2 again leaves it at 3.
    if (counter && index + 1 == *counter) {
        *counter += 1;
        AppEventTracker::PushEventProperty_Level(*counter);
    }
    const int diamonds = trackCommonData ? trackCommonData->rewardDiamond : 0;
    if (r) {
        r->cash += CurrentRewardCash();
        r->diamond += diamonds;
    }
    // From here on OnLose is ignored too, so a crash after the finish cannot turn the win into a
    // loss.
    TrackLevelGlobalEvent::win = true;
    if (auto* car = currentCarController.Get()) car->permanentGas = false;
    Log(std::string(ModeName(gameMode)) + " level " + std::to_string(LevelNumber()) + " finished in " +
        std::to_string(levelTime) + " s");
    StartRoutine(WinCoroutine());
    if (!r) return;
    // Counts every recorded win, repeats of old levels included, unlike the progress counter.
    r->tempData.finishLevelCount += 1;
    // The eleventh finish of a player's first day (the record counts days from 1).
    if (r->tempData.finishLevelCount == 11 && r->dayActive <= 1) AppEventTracker::PushEventML("fs_finish_level_11_d0");
    if (const char* token = AdjustMilestoneToken(r->tempData.finishLevelCount))
        sdk::adjust::Adjust::TrackEvent(sdk::adjust::AdjustEvent(token));
}

// Presents a win whose reward OnWin has already added to the record; the amounts read here are for
// display. It hides the driving screens, holds the camera on the finish for 2 seconds on Track or
// 3 otherwise, waits another 0.7 and then opens the result screen.
Routine TrackGamePlay::WinCoroutine() {
    if (auto* hud = playUIController.Get()) hud->Hide();
    if (auto* hud = DrivingHud()) hud->Hide();
    TrackLevel* level = trackLevelInstance.Get();
    // The camera that shows the scene now stops following and becomes the win camera.
    Camera* view = Camera::main();
    if (!view) view = camera.Get();
    // Both camera rigs are switched off so that they do not overwrite the position and rotation
    // set below.
    if (auto* rig = kvdCamera.Get()) rig->SetEnabled(false);
    if (auto* rig = tpsCamera.Get()) rig->SetEnabled(false);
    // Held as a Ref because the loop below spans many frames, and the camera may be destroyed
    // between them.
    Ref<Camera> viewRef(view);
    Ref<Rigidbody> target;
    float lookTime = 2;
    if (IsTrackMode()) {
        LandingPlatform* platform = level ? level->landingPlatform.Get() : nullptr;
        // The sound waits for the volume's contact time. A negative time is raised to 0, and
        // without a platform or volume it starts at once.
        float delay = 0;
        if (platform)
            if (auto* volume = platform->carVolumeWin.Get()) delay = std::max(volume->contactTime, 0.f);
        if (auto* sound = sfxWin.Get()) sound->PlayDelayed(delay);
        if (platform) platform->PlayVFX();
        if (auto* car = currentCarController.Get()) car->handbrakeInput = 1;
        if (platform) {
            target = platform->contactRigidbody;
            if (view) view->transform().SetPosition(platform->GetCameraViewPosition());
        }
    } else {
        if (auto* sound = sfxWin.Get()) sound->PlayDelayed(1);
        // The physics step is halved along with the time scale, so the number of steps per real
        // second stays the same: 0.5 / 0.01 and 1 / 0.02 are both 50.
        Time::SetTimeScale(0.5f);
        Time::SetFixedDeltaTime(0.01f);
        RampModeCompleteTrigger* complete = level ? level->completeTrigger.Get() : nullptr;
        if (complete) {
            target = complete->lookAtTarget;
            if (auto* place = complete->cameraPoint.Get(); place && view) view->transform().SetPosition(place->position());
        }
        lookTime = 3;
    }
    // The countdown does not depend on the target. If the body or the camera goes away, the view
    // stops turning but the result screen still comes.
    while (lookTime > 0) {
        lookTime -= static_cast<float>(Time::deltaTime());
        if (auto* body = target.Get(); body && viewRef) LookFrom(*viewRef, body->transform().position());
        co_await NextFrame();
    }
    if (!IsTrackMode()) {
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(0.02f);
    }
    co_await WaitSeconds(0.7f);
    auto* result = trackCompleteUIController.Get();
    const int cash = CurrentRewardCash();
    const int diamonds = trackCommonData ? trackCommonData->rewardDiamond : 0;
    if (result) {
        result->SetLastChance(IsLastChance());
        result->Show();
        result->SetReward(cash, diamonds, false);
    }
    eng::Ref<TrackGamePlay> self(this);
    if (IsTrackMode()) {
        // The currency panel shows the cash before the reward and counts up to it.
        if (auto* bar = currencyBar.Get()) bar->SetActive(true);
        if (currencyPanel) {
            currencyPanel->Prepair(cash);
            currencyPanel->Emit(cash);
        }
        // The callback holds a Ref instead of this, because the button may be pressed after the
        // manager is gone; the press then does nothing.
        if (result) result->OnX3RewardSucceeded = [self] {
            if (auto* gp = self.Get()) gp->X3RewardTrack();
        };
    } else if (result) {
        result->OnX3RewardSucceeded = [self] {
            if (auto* gp = self.Get()) gp->X3RewardRamp();
        };
    }
    Log("Result screen: " + std::to_string(cash) + " cash, " + std::to_string(diamonds) + " diamonds");
}

// The single reward was paid by OnWin, so twice more makes three times: 100 paid at the win plus
// 200 here is 300. UpdateData is called before the cash goes in, and Emit after it with the extra
// amount only.
void TrackGamePlay::X3RewardTrack() {
    const int extra = 2 * CurrentRewardCash();
    if (currencyPanel) currencyPanel->UpdateData();
    if (auto* r = UserData::current.get()) r->cash += extra;
    if (currencyPanel) currencyPanel->Emit(extra);
}

// Adds the same two extra shares as X3RewardTrack, without touching the currency panel.
void TrackGamePlay::X3RewardRamp() {
    if (auto* r = UserData::current.get()) r->cash += 2 * CurrentRewardCash();
}

// Opens the result screen outside WinCoroutine, for the waiting reward screen. It pays nothing
// itself; the flag is handed on to SetReward, and the amounts passed are the single reward.
void TrackGamePlay::ShowFinishUI(bool isAllreadyGetReward) {
    auto* result = trackCompleteUIController.Get();
    if (!result) return;
    result->SetLastChance(IsLastChance());
    result->Show();
    result->SetReward(CurrentRewardCash(), trackCommonData ? trackCommonData->rewardDiamond : 0, isAllreadyGetReward);
    // Replaces the handler WinCoroutine may have set. It captures nothing, so it can pay even when
    // the manager no longer exists.
    result->OnX3RewardSucceeded = [] {
        if (auto* r = UserData::current.get()) r->cash += 2 * CurrentRewardCash();
    };
}

void TrackGamePlay::GetFreeRewards() {
    eng::Ref<TrackGamePlay> self(this);
    // Everything happens in the ad's callback, by which time the manager may be gone. The diamonds
    // go to the record regardless; only the panel and the result screen need the manager.
    AdsUtility::ShowRewarded("free_rewards_wingame", [self] {
        auto* gp = self.Get();
        if (gp && gp->currencyPanel) gp->currencyPanel->UpdateData();
        if (UserData::current) UserData::AddResource(ResourceType::Diamond, 40);
        if (gp && gp->currencyPanel) gp->currencyPanel->EmitDiamond(40);
        if (gp)
            if (auto* result = gp->trackCompleteUIController.Get()) result->GetFreeGemSuccess();
        AppEventTracker::PushEvent_RewardedButton(UserData::current ? UserData::current->session : 0);
        AdsUtility::ShowMessage("You have received 40 diamonds");
    });
}

// A loss is also dropped once replay has been pressed, since that attempt is already being
// abandoned.
void TrackGamePlay::OnLose() {
    if (TrackLevelGlobalEvent::win || TrackLevelGlobalEvent::fail || TrackLevelGlobalEvent::isReplayPressed) return;
    TrackLevelGlobalEvent::fail = true;
    wastedState_ = true;
    phase = Phase::Done;
    if (auto* hud = playUIController.Get()) hud->Hide();
    StartRoutine(LoseCoroutine());
    const UserData* r = UserData::current.get();
    // Free mode reports its own counter here. A loss only reads these counters and never moves
    // them.
    const int level = !r ? LevelNumber()
                      : gameMode == BrontixMode::Track ? r->levelTrack
                      : gameMode == BrontixMode::Free  ? r->levelFree
                                                       : r->levelRamp;
    AppEventTracker::PushEvent_Level(level, Time::realtimeSinceStartup() - timeFromLastReplay, false, false, gameMode);
    Log(std::string(ModeName(gameMode)) + " level " + std::to_string(LevelNumber()) + " lost");
}

// Plays the wasted effect, then takes one of three ways. Modes other than Track and Free stop at
// the wasted screen and wait for its buttons. With no reset and no other character left, the fail
// screen opens. Otherwise the effect is cleared behind a fade and an ad leads to another chance.
Routine TrackGamePlay::LoseCoroutine() {
    if (auto* hud = WalkingHud()) hud->Hide();
    if (auto* hud = DrivingHud()) hud->Hide();
    co_await WaitSeconds(0.5f);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Music, false);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, false);
    Time::SetTimeScale(0.2f);
    wastedState_ = true;
    CameraFXController* fx = CameraFXController::Current();
    if (fx) fx->SetWastedEnabled(true);
    if (auto* sound = sfxWasted.Get()) sound->Play();
    if (fx)
        if (auto* wasted = fx->fxWasted.Get(); wasted && wasted->material) {
            // The blend is put back to 0 because the material keeps the value of an earlier loss.
            // At the time scale of 0.2 the tween runs 1 / 0.2 = 5 times faster to make up for the
            // slow motion; the floor of 0.01 avoids a division by zero.
            wasted->material->SetFloat("_GrayScaleBlending", 0);
            // 1.5 s of real time whatever the slow motion.
            Tween::MaterialFloat(wasted->material, "_GrayScaleBlending", 1, 1.5f)
                .SetEase(Ease::Linear)
                .SetTimeScale(1 / std::max(Time::timeScale(), 0.01f));
        }
    auto* wastedUI = trackWastedUIController.Get();
    // The slow motion and the muted audio stay on after this return, until RampRetry or
    // RampContinue calls ClearWastedEffect.
    if (gameMode != BrontixMode::Track && gameMode != BrontixMode::Free) {
        if (wastedUI) {
            wastedUI->mode = gameMode;
            wastedUI->Show();
        }
        co_return;
    }
    // Both must have run out: a single character with one reset left still goes on to Respawn.
    if (IsLastChance() && resetRemainingCount <= 0) {
        if (auto* fail = trackFailUIController.Get()) fail->Show();
        co_return;
    }
    if (wastedUI) {
        wastedUI->mode = gameMode;
        wastedUI->Show();
    }
    co_await WaitSeconds(1);
    if (auto* fade = LevelFade()) {
        fade->SetDurations(0.2f, 0.2f, 0.1f);
        fade->PlayFade();
        // The wait also ends if the fade object is destroyed; otherwise it would never finish.
        Ref<TrackTransitionUIController> f(fade);
        co_await WaitUntil([f] { return !f || f->fadeInCompleted; });
    }
    if (wastedUI) wastedUI->Hide();
    ClearWastedEffect(true);
    eng::Ref<TrackGamePlay> self(this);
    // Resets are used before characters: with one reset left the player respawns even if others
    // are waiting, and with none NextChance runs. The choice is fixed before the ad starts.
    const bool respawn = resetRemainingCount > 0;
    AdsUtility::ShowInterstitial("wasted", [self, respawn] {
        if (auto* gp = self.Get()) respawn ? gp->Respawn() : gp->NextChance();
    });
}

// On the last chance the level is replayed without an ad; otherwise the ad comes first and
// NextChance follows.
void TrackGamePlay::RampRetry() {
    if (auto* ui = trackWastedUIController.Get()) ui->Hide();
    ClearWastedEffect(true);
    if (IsLastChance()) {
        Replay();
        return;
    }
    eng::Ref<TrackGamePlay> self(this);
    AdsUtility::ShowInterstitial("wasted", [self] {
        if (auto* gp = self.Get()) gp->NextChance();
    });
}

void TrackGamePlay::RampContinue() {
    if (auto* ui = trackWastedUIController.Get()) ui->Hide();
    ClearWastedEffect(true);
    LoadNextLevel();
}

// Undoes what LoseCoroutine switched on. Time returns to fixed values, scale 1 and step 0.02, not
// to whatever was set before. With resetAudio false, music and effects stay as they are.
void TrackGamePlay::ClearWastedEffect(bool resetAudio) {
    if (auto* sound = sfxWasted.Get()) sound->Stop();
    if (CameraFXController* fx = CameraFXController::Current()) fx->SetWastedEnabled(false);
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0.02f);
    Tween::SetGlobalIgnoreTimeScale(false);
    pausedTweens_ = false;
    wastedState_ = false;
    if (resetAudio) {
        AudioMaster::GetInstance().SetEnabled(AudioGroup::Music, true);
        AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, true);
    }
}

// The scene's own fade comes first, then the one in the level's intro. The result can be null, and
// LoseCoroutine then goes on without fading.
TrackTransitionUIController* TrackGamePlay::LevelFade() const {
    if (auto* fade = transitionUIController.Get()) return fade;
    const TrackLevel* level = trackLevelInstance.Get();
    LevelIntro* intro = level ? level->levelIntro.Get() : nullptr;
    return intro ? intro->transitionUI.Get() : nullptr;
}
