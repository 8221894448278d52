// Character choice, taking a car and driving.
#include <cmath>
#include <limits>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/CharacterController.hpp"
#include "game/character/BehaviourFallLite.hpp"
#include "game/character/CarInteractor.hpp"
#include "game/character/IKDriver.hpp"
#include "game/character/IKDriverAnimateProxy.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/character/TPSController.hpp"
#include "game/character/TPSInput.hpp"
#include "game/character/TPSStaticSkinnedRenderer.hpp"
#include "game/character/TPSUIController.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tween.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/foundation/util/ListExtension.hpp"
#include "game/frontend/UITutorialController.hpp"
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/modes/triggers/Flag.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"

using namespace eng;

namespace {

// The walker's keys on a desktop (W/A/S/D on top of the joystick, E to get in): read after the
// walking HUD and before the walker in every frame.
class TrackWalkInput : public Behaviour {
public:
    Ref<TPSInput> input;
    Ref<CarInteractor> interactor;

    // ChooseCharacter fills both refs only after it has added the remaining components, so an
    // empty ref just skips the frame. Once isEnteringVehicle is set neither the walking keys nor E
    // are read, so a second press cannot call EnterCar again during the entry.
    void Update() override {
        TPSInput* in = input.Get();
        CarInteractor* link = interactor.Get();
        if (!in || !link || link->isEnteringVehicle) return;
        in->KeyboardInput();
        if (Input::GetKeyDown(KeyCode::E)) link->EnterCar();
    }
};

}  // namespace

// A missing carousel does not block the keys; one that exists but is inactive does. No range check
// is needed here, because ChooseCharacter rejects an index past the list: with three characters,
// key 4 does nothing. If two keys go down in one frame the lower one wins, since the first success
// leaves the Choosing phase.
void TrackGamePlay::UpdateChoosing() {
    // The keys choose as the carousel does, so only while it is up (not during the fly-through).
    if (auto* carousel = scrUIController.Get(); carousel && !carousel->IsActive()) return;
    const KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4};
    for (int i = 0; i < 4; ++i)
        if (Input::GetKeyDown(keys[i])) ChooseCharacter(i);
}

// rivalsStarted_ is a latch that OnInteractorEnterCar clears, so each entry into a car allows one
// start here. It is set before the mode test, so outside Track mode the test runs once per entry
// and starts nothing.
void TrackGamePlay::UpdateDriving() {
    auto* car = currentCarController.Get();
    // The rivals set off once the player's car is in the player's hands.
    if (car && car->canControl && !rivalsStarted_) {
        rivalsStarted_ = true;
        if (IsTrackMode()) StartAICar();
    }
}

// Brings the mode back to choosing from any earlier phase: HUDs and camera rigs go off, the
// characters return, the view jumps to character 0 and the carousel opens. ChooseCharacter refuses
// to act until the phase is set at the end.
void TrackGamePlay::StartSelectingCharacter() {
    if (FirstSessionHint())
        if (auto* tutorial = tutorialController.Get()) tutorial->StartTutorial_SelectCharacter(0.5f);
    if (auto* hud = tpsUIController.Get()) {
        hud->ResetInput();
        hud->Hide();
    }
    if (auto* hud = DrivingHud()) {
        hud->ResetInput();
        hud->Hide();
    }
    // The load has just shuffled the dances and started the music.
    const bool firstSelection = firstLoad;
    // firstLoad is cleared here, so firstSelection carries its old value down to the shuffle at
    // the end of the method.
    if (firstLoad) firstLoad = false;
    else FadeInMusic();

    CameraHandleManager::SetRigOn(CameraHandleManager::tpsCamera.Get(), false);
    if (KVDCamera* chase = CameraHandleManager::kvdCamera.Get()) {
        CameraHandleManager::SetRigOn(chase, false);
        chase->SetMaxTargetLookPitch(15);
        if (kvdCamera) chase->ResetState(kvdCameraPosition.x, kvdCameraPosition.y, kvdCameraPosition.z);
    }
    if (TPSCamera* walker = CameraHandleManager::tpsCamera.Get(); walker && tpsCamera)
        walker->ResetState(tpsCameraPosition.x, tpsCameraPosition.y, tpsCameraPosition.z);

    // ChooseCharacter switches off everyone but the chosen character, so a later selection has to
    // bring the others back.
    for (auto& c : characters)
        if (auto* o = c.Get()) o->SetActive(true);

    if (Camera* view = camera ? camera.Get() : Camera::main()) {
        Vector3 position;
        Quaternion rotation;
        GetCameraTransformationSelectCharacter(0, position, rotation);
        // A glide from ChangeSelectCharacter may still be running, and it would pull the view away
        // from the pose set next.
        Tween::Kill(view->transform());
        view->transform().SetPositionAndRotation(position, rotation);
    }

    if (auto* carousel = scrUIController.Get()) {
        carousel->SetIndex(0, static_cast<int>(characters.size()));
        carousel->Show();
        // The callbacks hold a Ref and look it up on each call, so a carousel that outlives this
        // object calls into nothing.
        Ref<TrackGamePlay> self(this);
        carousel->OnChoose = [self](int index) {
            if (auto* gp = self.Get()) gp->ChooseCharacter(index);
        };
        carousel->OnSelectChange = [self](int index) {
            if (auto* gp = self.Get()) gp->ChangeSelectCharacter(index);
        };
    }

    if (!firstSelection) {
        ListExtension::Shuffle(danceAnimationStateNames);
        PlayDances();
    }
    phase = Phase::Choosing;
}

// A second change within the 0.5 s glide kills the first one, and the new glide starts from
// wherever the view has got to. Without the kill two tweens would move the same transform.
void TrackGamePlay::ChangeSelectCharacter(int index) {
    Camera* view = camera ? camera.Get() : Camera::main();
    if (!view) return;
    Vector3 position;
    Quaternion rotation;
    GetCameraTransformationSelectCharacter(index, position, rotation);
    // Every character faces the same way, so only the position moves.
    Tween::Kill(view->transform());
    Tween::Move(view->transform(), position, 0.5f);
}

// Turns the chosen model into a playable walker by adding and wiring its components, then moves
// the phase to Walking. The phase, the index and the TPSConfig are checked before anything
// changes, so a rejected call leaves the selection open for another try. The phase test also keeps
// the components from being added twice by a repeated choice.
void TrackGamePlay::ChooseCharacter(int index) {
    if (phase != Phase::Choosing || index < 0 || index >= static_cast<int>(characters.size())) return;
    SceneObject* chosen = characters[size_t(index)].Get();
    auto* config = chosen ? chosen->GetComponent<TPSConfig>() : nullptr;
    if (!config) {
        LogError("TrackGamePlay: character " + std::to_string(index) + " has no TPSConfig");
        return;
    }
    character = chosen;
    // The select view's glide ends here (a fly-through still running keeps the camera until it ends).
    // A camera inside a rig goes back to the rig's pose; the scene's own camera stays where it is.
    if (Camera* view = camera ? camera.Get() : Camera::main(); view && !introRunning_) {
        Tween::Kill(view->transform());
        if (view->transform().parent()) {
            view->transform().SetLocalPosition(Vector3(0.f));
            view->transform().SetLocalRotation(Quat::identity);
        }
    }
    // This local hides the member of the same name used just above: from here on, camera is the
    // walker's rig. It is built on demand when none is registered yet and stays null without
    // content, hence the null tests below.
    TPSCamera* camera = CameraHandleManager::tpsCamera.Get();
    if (!camera && content) camera = content->BuildCharacterCamera();
    if (!tpsUIController && content) tpsUIController = content->BuildWalkingHud();
    Animator* animator = config->animator.Get();

    auto* cc = chosen->AddComponent<CharacterController>();
    cc->SetRadius(config->collisonRadius);
    cc->SetSkinWidth(0.001f);
    cc->SetHeight(config->collisionHeight);
    // Half the height up puts the foot of the capsule at the character's origin: a height of 1.8
    // gives a centre at 0.9 and a span from 0 to 1.8.
    cc->SetCenter({0, config->collisionHeight * 0.5f, 0});
    auto* input = chosen->AddComponent<TPSInput>();
    input->lookSensitivity = 10;
    // Made before the walker, so the walker reads this frame's keys.
    auto* hands = chosen->AddComponent<TrackWalkInput>();
    auto* walker = chosen->AddComponent<TPSController>();
    walker->controller = cc;
    walker->input = input;
    walker->animator = config->animator;
    walker->GroundedRadius = 0.5f;
    if (camera) walker->mainCameraTransform = camera->cameraTransform;
    // Must be set before SetupRagdoll is started, because that routine finds the walker and its
    // animator through this field.
    currentTPSController = walker;
    StartRoutine(SetupRagdoll(config));

    // Both stay null for a character without an animator, and the interactor is handed them as
    // they are. Otherwise each helper gets its own child object under the animator, so it moves
    // with the model.
    IKDriver* driver = nullptr;
    TPSStaticSkinnedRenderer* copies = nullptr;
    if (animator) {
        auto* driverObject = SceneObject::Create("IK_Driver");
        driverObject->transform().SetParent(&animator->transform(), false);
        driver = driverObject->AddComponent<IKDriver>();
        driver->SetEnabled(false);
        driver->ikProxy = animator->GetComponent<IKDriverAnimateProxy>();
        driver->Initialize(*animator);

        auto* copiesObject = SceneObject::Create("StaticSkinnedRenderer");
        copiesObject->transform().SetParent(&animator->transform(), false);
        copies = copiesObject->AddComponent<TPSStaticSkinnedRenderer>();
        copies->Initialize(config->skinnedMeshRenderers);
        copies->SetActive(false, false);
    }
    auto* interactor = chosen->AddComponent<CarInteractor>();
    interactor->staticSkinnedRenderer = copies;
    interactor->animator = config->animator;
    interactor->ikDriver = driver;
    interactor->characterController = cc;
    currentInteractor = interactor;

    // TrackWalkInput was added early for its place in the update order, but the interactor it
    // needs exists only now.
    hands->input = input;
    hands->interactor = interactor;

    if (camera) {
        CameraHandleManager::SetRigOn(camera, true);
        camera->target = config->cameraLookTarget;
        camera->ResetState();
        // The character's stored start pose gives the facing; an index beyond that list falls back
        // to the model's present rotation.
        const Quaternion facing = index < static_cast<int>(characterPoses.size()) ? characterPoses[size_t(index)].rotation
                                                                                 : chosen->transform().rotation();
        // A level forward of length 1 plus 0.5 downwards makes a direction about 27 degrees below
        // the horizon (atan 0.5), so the camera starts out looking slightly down along the
        // character's heading.
        camera->Blend(Vec3::Normalized(facing * Vec3::forward + Vector3(0, -1, 0) * 0.5f), 0);
    }
    if (auto* carousel = scrUIController.Get()) carousel->Hide();
    if (auto* hud = tpsUIController.Get()) {
        hud->SetTPSController(walker);
        hud->ActiveEnterCar(false);
    }
    for (auto& c : characters)
        if (auto* o = c.Get(); o && o != chosen) o->SetActive(false);
    // At this point the call puts up the walking and play HUDs, with the reset button still off.
    OnGetNitroCompleted();

    // The interactor keeps these callbacks, so they too go through a Ref and do nothing once this
    // object is gone.
    Ref<TrackGamePlay> self(this);
    interactor->OnEnterCar = [self](CarInteractor* who, KVD_CarController* car) {
        if (auto* s = self.Get()) s->OnInteractorEnterCar(who, car);
    };
    interactor->OnExitCar = [self](CarInteractor* who, KVD_CarController* car) {
        if (auto* s = self.Get()) s->OnInteractorExitCar(who, car);
    };
    Log("Character " + chosen->name + " chosen");
    phase = Phase::Walking;
}

// Track and Free share the first branch, where a collision ends the run and lying still does not;
// any other mode takes the second, which swaps the two rules. A null material leaves the ragdoll's
// colliders as they were, and a ragdoll without fallLite gets the material only. The muscle and
// idle values are written only in the second branch, so Track and Free keep those the ragdoll came
// with.
void TrackGamePlay::ApplyModeFallRules(RagdollController& ragdoll, BrontixMode mode, const PhysicMaterialRef& track,
                                       const PhysicMaterialRef& ramp) {
    BehaviourFallLite* fall = ragdoll.fallLite.Get();
    if (mode == BrontixMode::Track || mode == BrontixMode::Free) {
        if (track) ragdoll.SetColliderMaterial(track);
        if (fall) {
            fall->instantKillOnCollision = true;
            fall->dieOnIdling = false;
        }
        return;
    }
    if (ramp) ragdoll.SetColliderMaterial(ramp);
    if (fall) {
        fall->instantKillOnCollision = false;
        fall->muscleWeightReduction = 0;
        fall->dieOnIdling = true;
        fall->idlePositionThreshold = 0.05f;
        fall->idleFrameThreshold = 15;
    }
}

// Runs across a frame boundary, so it takes a Ref and looks up the config and the walker again
// after the wait: either may have been destroyed meanwhile. Until the ragdoll exists the walker
// simply has none.
Routine TrackGamePlay::SetupRagdoll(Ref<TPSConfig> config) {
    if (TPSController* walker = currentTPSController.Get())
        if (auto* a = walker->animator.Get()) a->Play("T-Pose");
    // One frame in the T-pose, so the ragdoll binds to it.
    co_await NextFrame();
    TPSConfig* c = config.Get();
    if (!c || !c->ragdollPrefab.Get()) {
        LogWarning("TrackGamePlay: the chosen character has no ragdoll; it cannot fall");
        co_return;
    }
    auto* ragdoll = Instantiate(*c->ragdollPrefab.Get());
    if (!ragdoll) co_return;
    // The targets are filled in before Initiate, while the character still stands in the T-pose.
    // "Move" is played only at the end, since an animated pose during the binding would give the
    // ragdoll wrong rest offsets.
    ragdoll->targetRoot = &c->transform();
    ragdoll->targetAnimator = c->animator;
    ragdoll->Initiate();
    ragdoll->SetActive(false);
    // Captures nothing and reports through the global event, so it stays valid however long the
    // ragdoll lives.
    ragdoll->OnDie = [] { TrackLevelGlobalEvent::NotifyEventLose(); };
    currentRagdoll = ragdoll;
    ApplyModeFallRules(*ragdoll, gameMode, trackModeCharacterMuscleMaterial, rampModeCharacterMuscleMaterial);
    if (TPSController* walker = currentTPSController.Get()) {
        walker->ragdollController = ragdoll;
        if (auto* a = walker->animator.Get()) a->Play("Move");
    }
}

// The reset button stays off while walking; OnInteractorEnterCar turns it on 2.5 s after the
// player gets in.
void TrackGamePlay::OnGetNitroCompleted() {
    if (auto* hud = tpsUIController.Get()) hud->Show();
    if (auto* hud = playUIController.Get()) {
        hud->Show();
        hud->SetBackButtonEnabled(false);
    }
}

// Hands control over from walker to car: the camera rigs swap, the HUDs swap, the car becomes the
// player's and, in Track mode, flags and progress bars are prepared. A null car changes nothing,
// so the phase stays Walking.
void TrackGamePlay::OnInteractorEnterCar(CarInteractor* interactor, KVD_CarController* car) {
    if (!car) return;
    CameraHandleManager::SetRigOn(CameraHandleManager::tpsCamera.Get(), false);
    if (content) content->StartDriving(*car);
    if (auto* chase = CameraHandleManager::kvdCamera.Get()) {
        CameraHandleManager::SetRigOn(chase, true);
        chase->SetTarget(car);
        chase->Blend(1.5f);
    }
    if (auto* hud = DrivingHud()) {
        // The HUD is bound to the car at once but hidden, and appears after 2 s. The reset button
        // follows at 2.5 s and the first-session hint is asked for with 3.25, so they come up one
        // after another.
        hud->SetKVDCarController(car, interactor);
        hud->Hide();
        StartRoutine(ActiveDelay(hud, 2, true));
    }
    if (auto* hud = tpsUIController.Get()) hud->Hide();
    // Must come before SetAllFlag, which compares each car with this field to leave the player's
    // own car without a flag. In the same way isAI has to be false before SetUpRaceProgress, which
    // picks the player's bar by it.
    currentCarController = car;
    // The player drives this one: the AI driver a Track car carries stays off.
    car->isAI = false;
    if (auto* handler = car->GetCarAIHandler()) handler->SetEnabled(false);
    car->OnEngineDead = [] { TrackLevelGlobalEvent::NotifyEventLose(); };
    StartRoutine(ActiveBackButtonDelay(true, 2.5f));
    if (FirstSessionHint())
        if (auto* tutorial = tutorialController.Get()) tutorial->StartTutorial_CarControl(3.25f);
    phase = Phase::Driving;
    // Arms UpdateDriving, which starts the rivals on the first frame in which this car reports
    // canControl.
    rivalsStarted_ = false;
    Log("Character entered " + car->sceneObject().name);
    TrackPlayUIController* progress = trackPlayUIController.Get();
    if (!IsTrackMode()) {
        if (progress) progress->SetRaceProgressVisible(false);
        return;
    }
    // The rivals themselves set off once the car is in the player's hands (UpdateDriving).
    SetAllFlag();
    if (progress) {
        // Refs to destroyed cars are dropped from this copy. That does not shift any bars, because
        // the HUD finds a bar by the car's own index and not by its position in the list.
        progress->carControllers.clear();
        for (auto& ref : carControllers)
            if (ref) progress->carControllers.push_back(ref);
        progress->SetUpRaceProgress();
        progress->ResetRaceProgress();
    }
}

// The driving HUD goes at once and the walking HUD returns after 1 s. With currentCarController
// empty, UpdateDriving and StartAICar do nothing and GetAllCarsRaceProgress returns an empty list.
void TrackGamePlay::OnInteractorExitCar(CarInteractor*, KVD_CarController*) {
    if (auto* hud = DrivingHud()) hud->Hide();
    if (auto* hud = tpsUIController.Get()) StartRoutine(ActiveDelay(hud, 1, true));
    currentCarController = nullptr;
    phase = Phase::Walking;
}

// Sends off every car in the list except the player's. Without a player car nothing starts, since
// each rival's handler is given that car as its reference.
void TrackGamePlay::StartAICar() {
    KVD_CarController* player = currentCarController.Get();
    if (!player) return;
    for (auto& ref : carControllers) {
        KVD_CarController* car = ref.Get();
        if (!car) continue;
        // The cast gives null both for an empty handler and for one of another type; either way a
        // rival is given a new CarAIHandler below.
        auto* handler = dynamic_cast<CarAIHandler*>(car->carAIHandler.Get());
        if (car == player) {
            car->isAI = false;
            if (handler) handler->SetEnabled(false);
            continue;
        }
        // A car placed without its driver gets one here.
        if (!handler) {
            handler = car->sceneObject().AddComponent<CarAIHandler>();
            handler->Init(*car, CarAIConfig::Default());
        }
        car->SetEnabled(true);
        handler->SetEnabled(true);
        handler->playerCarController = player;
        // Physics and the nearest path point are prepared before path following is switched on,
        // and StartCar comes last, when the handler already knows the player. The random argument
        // differs from rival to rival, so they do not all start alike.
        car->PrepCarPhyics();
        car->FindClosestPoint();
        car->isFollowingPath = true;
        handler->StartCar(Random::Range(0.5f, 1.f));
    }
    ShowAllFlag();
}

// A car's index picks its flag, sprite and name together. All flags are reset first, so one whose
// car is gone, is the player's or has index -1 stays reset. With three flags, a car with index 3
// gets none; a missing sprite or name becomes null or an empty text instead.
void TrackGamePlay::SetAllFlag() {
    for (auto& flag : flags)
        if (auto* f = flag.Get()) f->Reset();
    KVD_CarController* player = currentCarController.Get();
    for (auto& ref : carControllers) {
        KVD_CarController* car = ref.Get();
        if (!car || car == player || car->index < 0) continue;
        const size_t i = size_t(car->index);
        Flag* flag = i < flags.size() ? flags[i].Get() : nullptr;
        if (!flag) continue;
        flag->SetFlag(i < flagSprites.size() ? flagSprites[i] : nullptr, i < playerNames.size() ? playerNames[i] : "", car);
    }
}

// Uses the same tests as SetAllFlag, so only flags that were given a car are switched on.
// StartAICar calls it after the rivals have been started.
void TrackGamePlay::ShowAllFlag() {
    KVD_CarController* player = currentCarController.Get();
    for (auto& ref : carControllers) {
        KVD_CarController* car = ref.Get();
        if (!car || car == player || car->index < 0 || size_t(car->index) >= flags.size()) continue;
        if (Flag* flag = flags[size_t(car->index)].Get()) flag->sceneObject().SetActive(true);
    }
}

// The result has one entry per slot, with 0 for a destroyed car, so its positions match
// carControllers. Slots holding 0.4, a gone car and the player at 0.6 give {0.4, 0, 0.6} and
// playerCarIndex 2. Without a player car the list is empty and the index is 0, so test the list
// before using the index.
std::vector<float> TrackGamePlay::GetAllCarsRaceProgress(int& playerCarIndex) const {
    playerCarIndex = 0;
    std::vector<float> progress;
    const KVD_CarController* player = currentCarController.Get();
    if (!player || carControllers.empty()) return progress;
    for (size_t slot = 0; slot < carControllers.size(); ++slot) {
        const KVD_CarController* car = carControllers[slot].Get();
        progress.push_back(car ? car->GetCarRaceProgress() : 0.f);
        if (car == player) playerCarIndex = static_cast<int>(slot);
    }
    return progress;
}

// Every condition must hold, and a missing user record counts as no hint.
bool TrackGamePlay::FirstSessionHint() const {
    const UserData* record = UserData::current.get();
    return IsFirstCharacter() && TutorialAvailable(RemoteConfigControl::tutorialMode) && record && record->session == 1 &&
           record->IsFirstLevel();
}

// A delay of zero or less acts within this call; anything longer goes through a routine. Pending
// delays do not cancel each other, so the last one to run out decides whether the screen is up.
void TrackGamePlay::Hide(BaseUIController* ui, float delay) {
    if (!ui) return;
    if (delay <= 0) ui->Hide();
    else StartRoutine(ActiveDelay(ui, delay, false));
}

void TrackGamePlay::Show(BaseUIController* ui, float delay) {
    if (!ui) return;
    if (delay <= 0) ui->Show();
    else StartRoutine(ActiveDelay(ui, delay, true));
}

// The screen is held as a Ref because it may be destroyed during the wait, in which case nothing
// happens.
Routine TrackGamePlay::ActiveDelay(Ref<BaseUIController> ui, float delay, bool show) {
    co_await WaitSeconds(delay);
    if (BaseUIController* u = ui.Get()) {
        if (show) u->Show();
        else u->Hide();
    }
}

// The HUD is looked up after the wait, so the call reaches the one in place by then. Passing true
// is still only a request: the HUD keeps the button hidden when no resets are left.
Routine TrackGamePlay::ActiveBackButtonDelay(bool flag, float delay) {
    co_await WaitSeconds(delay);
    if (auto* hud = playUIController.Get()) hud->SetBackButtonEnabled(flag);
}
