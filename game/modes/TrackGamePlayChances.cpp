// Second chances: checkpoints, the reset button, the respawn, the next character and the next level.
#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/CharacterVolumeEnterCar.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/character/TPSController.hpp"
#include "game/character/TPSUIController.hpp"
#include "game/character/RagdollController.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/frontend/LoadingUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/modes/triggers/Flag.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarBuilder.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"

using namespace eng;

namespace {
// Leaves the body kinematic, so a stopped car stays frozen until a caller releases it:
// WaitTouchToEnableCurrentCar does so after a respawn, ResetSelectableCar at the end of its own
// pass.
void StopCar(KVD_CarController& car) {
    car.isFollowingPath = false;
    car.steerAngle = car.gasInput = car.brakeInput = car.handbrakeInput = 0;
    if (auto* body = car.rigid.Get()) {
        body->SetVelocity(Vector3(0.f));
        body->SetAngularVelocity(Vector3(0.f));
        body->SetIsKinematic(true);
    }
    car.speed = 0;
}
}  // namespace

// The sign test comes first, so the cast to size_t never sees a negative slot.
float TrackGamePlay::GetStartLatteralOffset(int slot) const {
    return slot >= 0 && slot < static_cast<int>(lateralOffsets.size()) ? lateralOffsets[size_t(slot)] : 0.f;
}

// Spends a reset while one is left, otherwise gives up the current character. With a count of 1
// the first press goes to Respawn, which leaves 0; the next press goes to NextChance, provided
// another character remains.
void TrackGamePlay::TryToReset() {
    auto* car = currentCarController.Get();
    if (!car || car->isSpinning) return;
    // With no reset and no character left there is nothing to do, and nothing may stay blocked.
    if (resetRemainingCount <= 0 && IsLastChance()) return;
    // Raised only after the early returns, because it is lowered at the end of Respawn and
    // NextChance and a press that does nothing would leave it set.
    TrackLevelGlobalEvent::isReplayPressed = true;
    // Decided at the press, so the callback follows this choice whatever happens to the count
    // while the interstitial is up.
    const bool respawn = resetRemainingCount > 0;
    Ref<TrackGamePlay> self(this);
    AdsUtility::ShowInterstitial("reset", [self, respawn] {
        if (auto* gp = self.Get()) respawn ? gp->Respawn() : gp->NextChance();
    });
}

// Handles the car and the fallen character separately: the car is put back and held still until
// the player gives gas, then an active ragdoll is exchanged for the seated or the walking
// character.
void TrackGamePlay::Respawn() {
    ResetTrack();
    TrackLevelGlobalEvent::win = TrackLevelGlobalEvent::fail = false;
    resetRemainingCount -= 1;
    if (auto* hud = playUIController.Get()) {
        hud->Show();
        hud->SetResetRemainingCount(resetRemainingCount);
        // The button comes back 2.5 s after the gas that releases the car.
        if (currentCarController) hud->SetBackButtonEnabled(false);
    }
    if (auto* car = currentCarController.Get()) {
        car->isRespawnProgress = true;
        Vector3 forward;
        Collider* ground = nullptr;
        if (auto* checkPoint = currentCheckPoint.Get()) {
            const Transform& at = checkPoint->transform();
            // The car lands beside the checkpoint's centre by its slot's offset: an offset of 2
            // moves it 2 units along the checkpoint's right, one of -2 as far to the left.
            car->transform().SetPosition(at.position() + at.right() * GetStartLatteralOffset(car->index));
            ground = checkPoint->raycastCollider.Get();
            forward = at.forward();
        } else {
            // Before any checkpoint the car returns to its slot's start pose; a slot without a
            // pose keeps the car where it now stands.
            const SpawnPose start = car->index >= 0 && car->index < static_cast<int>(carPoses.size())
                                        ? carPoses[size_t(car->index)]
                                        : SpawnPose{car->transform().position(), car->transform().rotation()};
            car->transform().SetPosition(start.position);
            car->transform().SetRotation(start.rotation);
            ground = landingCollider_.Get();
            forward = start.rotation * Vec3::forward;
        }
        // The checkpoint branch above sets only a position, so the heading has to come from the
        // forward vector passed here.
        KVD_CarBuilder::AlignCarRotation(car->FrontLeftWheelCollider.Get(), car->RearLeftWheelCollider.Get(),
                                         car->transform(), ground, forward, 100);
        // Copied after the alignment, so that the physics body takes the final pose and not the
        // one from before it.
        if (auto* body = car->rigid.Get()) {
            body->SetPosition(car->transform().position());
            body->SetRotation(car->transform().rotation());
        }
        if (KVDCamera* chase = CameraHandleManager::kvdCamera.Get()) {
            chase->ResetState(kvdCameraPosition.x, kvdCameraPosition.y, kvdCameraPosition.z);
            CameraHandleManager::SetRigOn(chase, true);
            chase->target = car;
            chase->Blend(forward);
        }
        if (TPSCamera* walker = CameraHandleManager::tpsCamera.Get())
            walker->ResetState(tpsCameraPosition.x, tpsCameraPosition.y, tpsCameraPosition.z);
        if (auto* hud = DrivingHud()) {
            hud->Show();
            hud->ResetInput();
        }
        // Comes after the placement and holds the car at its new pose; the routine started next
        // lets it go.
        StopCar(*car);
        StartRoutine(WaitTouchToEnableCurrentCar());
        // Has to follow the move, since the closest path point depends on where the car now is.
        car->FindClosestPoint();
        phase = Phase::Driving;
    }
    // An enabled ragdoll means the character was thrown down. With both an interactor and a car it
    // goes back to its seat, otherwise it starts again on foot.
    if (auto* ragdoll = currentRagdoll.Get(); ragdoll && ragdoll->enabled()) {
        CameraHandleManager::SetRigOn(CameraHandleManager::tpsCamera.Get(), false);
        ragdoll->sceneObject().SetActive(false);
        if (auto* interactor = currentInteractor.Get(); interactor && currentCarController) {
            interactor->RestoreEnterCarState();
        } else if (auto* c = character.Get()) {
            const auto found = std::find(characters.begin(), characters.end(), character);
            // The index is the character's place in the list as it stands now. After the first of
            // four is erased, the former third is found at 1 and takes the second pose.
            const size_t k = static_cast<size_t>(found - characters.begin());
            if (k < characterPoses.size()) {
                // Only x and z come from the stored pose; the height is the level's landing
                // height.
                c->transform().SetPosition({characterPoses[k].position.x, landingHeight, characterPoses[k].position.z});
                c->transform().SetRotation(characterPoses[k].rotation);
            }
            c->SetActive(true);
            if (auto* walker = currentTPSController.Get()) walker->SetEnabled(true);
            if (TPSCamera* view = CameraHandleManager::tpsCamera.Get()) {
                CameraHandleManager::SetRigOn(view, true);
                view->ResetState(tpsCameraPosition.x, tpsCameraPosition.y, tpsCameraPosition.z);
            }
            if (auto* hud = WalkingHud()) hud->Show();
            // On foot there is no car to reset, and TryToReset would return at once.
            if (auto* hud = playUIController.Get()) hud->SetBackButtonEnabled(false);
            phase = Phase::Walking;
        }
    }
    timeFromLastReplay = Time::realtimeSinceStartup();
    TrackLevelGlobalEvent::isReplayPressed = false;
    Log("Respawn, " + std::to_string(resetRemainingCount) + " resets left");
}

Routine TrackGamePlay::WaitTouchToEnableCurrentCar() {
    // Any non-zero vertical axis counts, so reverse on a keyboard or stick releases the car as
    // well as the gas button does.
    co_await WaitUntil([this] {
        const KVDUIController* hud = DrivingHud();
        return (hud && hud->isGasPressed) || Input::GetAxis("Vertical") != 0;
    });
    // Looked up after the wait, because the current car may have been cleared or destroyed in the
    // meantime.
    if (auto* car = currentCarController.Get()) {
        if (auto* body = car->rigid.Get()) body->SetIsKinematic(false);
        car->EnableEngineControl();
    }
    StartRoutine(ActiveBackButtonDelay(true, 2.5f));
}

// Uses up the current character and returns to the character choice with the checkpoints and the
// reset count renewed. What becomes of the car depends on the mode.
void TrackGamePlay::NextChance() {
    if (auto* bar = currencyBar.Get()) bar->SetActive(false);
    ResetTrack();
    // Without this the next character's first respawn would start from the checkpoint the previous
    // one reached.
    currentCheckPoint = {};
    for (auto& c : allCheckPoints)
        if (auto* checkPoint = c.Get()) checkPoint->ResetState();
    if (auto* hud = playUIController.Get()) hud->SetBackButtonEnabled(false);
    TrackLevelGlobalEvent::win = TrackLevelGlobalEvent::fail = false;
    // Each character gets the full count. Without the common data it is 0, so a reset goes
    // straight on to the next character.
    resetRemainingCount = trackCommonData ? trackCommonData->resetCount : 0;
    if (auto* hud = playUIController.Get()) hud->SetResetRemainingCount(resetRemainingCount);
    // The reset button waits for the next car.
    if (auto* hud = playUIController.Get()) hud->SetBackButtonEnabled(false);
    if (auto* c = character.Get()) {
        // Erased while the reference still names a live object; the ragdoll and the character are
        // destroyed only afterwards.
        characters.erase(std::remove(characters.begin(), characters.end(), character), characters.end());
        if (auto* ragdoll = currentRagdoll.Get()) DestroyImmediate(&ragdoll->sceneObject());
        DestroyImmediate(c);
    }
    character = {};
    currentRagdoll = {};
    currentTPSController = {};
    currentInteractor = {};
    if (auto* car = currentCarController.Get()) {
        // In Ramp the car is used up along with its character, so its enter volume is switched off
        // too. In the other modes the car stays and its AI takes over again.
        if (gameMode == BrontixMode::Ramp) {
            const int slot = car->index;
            if (slot >= 0 && slot < static_cast<int>(enterCarVolumes.size()))
                if (auto* volume = enterCarVolumes[size_t(slot)].Get()) volume->sceneObject().SetActive(false);
            // The slot is emptied, not erased, because car->index also addresses carPoses,
            // lateralOffsets and enterCarVolumes; removing it would shift the cars behind it.
            for (auto& ref : carControllers)
                if (ref.Get() == car) ref = {};
            DestroyImmediate(&car->sceneObject());
        } else {
            car->isAI = true;
            if (auto* ai = car->GetComponent<CarAIHandler>()) ai->SetEnabled(true);
        }
    }
    // The car goes back to its driver; the player has none until another is entered.
    currentCarController = {};
    // Runs after the AI has been switched back on, so the car just given up is reset together with
    // its rivals.
    if (IsTrackMode()) ResetSelectableCar();
    phase = Phase::Choosing;
    StartSelectingCharacter();
    timeFromLastReplay = Time::realtimeSinceStartup();
    TrackLevelGlobalEvent::isReplayPressed = false;
    Log("Next chance, " + std::to_string(characters.size()) + " characters left");
}

// Puts every remaining car back at its start pose, ready to be entered. Emptied slots are skipped,
// and a car without a stored pose is stopped and reset where it stands.
void TrackGamePlay::ResetSelectableCar() {
    for (size_t slot = 0; slot < carControllers.size(); ++slot) {
        KVD_CarController* car = carControllers[slot].Get();
        if (!car) continue;
        StopCar(*car);
        car->SetEnabled(false);
        auto* ai = car->GetComponent<CarAIHandler>();
        if (ai) ai->ResetCar();
        // Held frozen while the pose, wheels and sounds are restored; the constraints are lifted
        // once that is done.
        if (auto* body = car->rigid.Get()) body->SetConstraints(RigidbodyConstraints::FreezeAll);
        car->DisableEngineControl();
        if (slot < carPoses.size()) {
            car->transform().SetPosition(carPoses[slot].position);
            car->transform().SetRotation(carPoses[slot].rotation);
            if (auto* body = car->rigid.Get()) {
                body->SetPosition(carPoses[slot].position);
                body->SetRotation(carPoses[slot].rotation);
            }
            // Needs the car already at its start pose, and takes its heading from that pose's
            // rotation.
            KVD_CarBuilder::Build(*car, landingCollider_.Get(), carPoses[slot].rotation * Vec3::forward);
        }
        car->ResetWheels();
        car->ResetAudios();
        if (slot < carAICheckpointDict.size()) carAICheckpointDict[slot] = {};
        if (auto* body = car->rigid.Get()) {
            body->SetConstraints(RigidbodyConstraints::None);
            // Undoes the kinematic state set by StopCar. Unlike after a respawn, these cars do not
            // wait for gas.
            body->SetIsKinematic(false);
        }
        car->isRespawnProgress = true;
        car->FindClosestPoint();
        // Off only while it is put back: nothing else turns a parked car's controller on again.
        car->SetEnabled(true);
    }
    for (auto& flag : flags)
        if (auto* f = flag.Get()) f->Reset();
    if (auto* hud = trackPlayUIController.Get()) {
        hud->SetCarControllers({});
        hud->SetRaceProgressVisible(false);
        hud->ResetRaceProgress();
    }
}

// The character just played is still in the list, as only NextChance removes it. With two left one
// more can play; with one left the level is over.
void TrackGamePlay::NextCharacter() {
    if (characters.size() < 2) {
        LoadNextLevel();
        return;
    }
    Ref<TrackGamePlay> self(this);
    AdsUtility::ShowInterstitial("next_character", [self] {
        if (auto* gp = self.Get()) gp->NextChance();
    });
}

void TrackGamePlay::LoadNextLevel() {
    Ref<TrackGamePlay> self(this);
    auto action = [self] {
        if (auto* gp = self.Get()) gp->NextLevelAction();
    };
    // The level changes while the loading screen is dark, behind its interstitial.
    LoadingUIController::Instance()->PlayLoadingLevelTransition(action, "next_track", false);
}

// Track wraps round: from index 4 of 5 levels it goes to 0. Ramp does not: from 4 of 5 it reaches
// 5 and the game moves on to Track at its stored index. In any other mode nothing is loaded.
void TrackGamePlay::NextLevelAction() {
    const auto* data = trackManager;
    if (gameMode == BrontixMode::Track) {
        const int count = data ? static_cast<int>(data->trackLevels.size()) : 0;
        trackLevelIndex = count > 0 ? (trackLevelIndex + 1) % count : 0;
        ClearLevel();
        LoadLevel();
    } else if (gameMode == BrontixMode::Ramp) {
        rampLevelIndex += 1;
        // Cleared before the mode can change, so the old level is taken down while gameMode is
        // still Ramp.
        ClearLevel();
        const int count = data ? static_cast<int>(data->rampLevels.size()) : 0;
        // Without level data the count is 0, so this also switches to Track.
        if (rampLevelIndex >= count) gameMode = BrontixMode::Track;
        LoadLevel();
    }
}
