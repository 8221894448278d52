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
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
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

    void Update() override {
        TPSInput* in = input.Get();
        CarInteractor* link = interactor.Get();
        if (!in || !link || link->isEnteringVehicle) return;
        in->KeyboardInput();
        if (Input::GetKeyDown(KeyCode::E)) link->EnterCar();
    }
};

}  // namespace

void TrackGamePlay::UpdateChoosing() {
    const KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4};
    for (int i = 0; i < 4; ++i)
        if (Input::GetKeyDown(keys[i])) ChooseCharacter(i);
}

void TrackGamePlay::UpdateDriving() {
    auto* car = currentCarController.Get();
    // The rivals set off once the player's car is in the player's hands.
    if (car && car->canControl && !rivalsStarted_) {
        rivalsStarted_ = true;
        if (IsTrackMode()) StartAICar();
    }
}

void TrackGamePlay::StartSelectingCharacter() {
    if (auto* hud = tpsUIController.Get()) {
        hud->ResetInput();
        hud->Hide();
    }
    if (auto* hud = FindFirstObjectOfType<KVDUIController>()) {
        hud->ResetInput();
        hud->Hide();
    }
    CameraHandleManager::SetRigOn(CameraHandleManager::tpsCamera.Get(), false);
    CameraHandleManager::SetRigOn(CameraHandleManager::kvdCamera.Get(), false);
    for (auto& c : characters)
        if (auto* o = c.Get()) o->SetActive(true);
    phase = Phase::Choosing;
}

void TrackGamePlay::ChooseCharacter(int index) {
    if (phase != Phase::Choosing || index < 0 || index >= static_cast<int>(characters.size())) return;
    SceneObject* chosen = characters[size_t(index)].Get();
    auto* config = chosen ? chosen->GetComponent<TPSConfig>() : nullptr;
    if (!config) {
        LogError("TrackGamePlay: character " + std::to_string(index) + " has no TPSConfig");
        return;
    }
    character = chosen;
    TPSCamera* camera = CameraHandleManager::tpsCamera.Get();
    if (!camera && content) camera = content->BuildCharacterCamera();
    if (!tpsUIController && content) tpsUIController = content->BuildWalkingHud();
    Animator* animator = config->animator.Get();

    auto* cc = chosen->AddComponent<CharacterController>();
    cc->SetRadius(config->collisonRadius);
    cc->SetSkinWidth(0.001f);
    cc->SetHeight(config->collisionHeight);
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
    currentTPSController = walker;
    StartRoutine(SetupRagdoll(config));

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

    hands->input = input;
    hands->interactor = interactor;

    if (camera) {
        CameraHandleManager::SetRigOn(camera, true);
        camera->target = config->cameraLookTarget;
        camera->ResetState();
        camera->Blend(Vec3::Normalized(chosen->transform().forward() + Vector3(0, -1, 0) * 0.5f), 0);
    }
    if (auto* hud = tpsUIController.Get()) {
        hud->SetTPSController(walker);
        hud->ActiveEnterCar(false);
    }
    for (auto& c : characters)
        if (auto* o = c.Get(); o && o != chosen) o->SetActive(false);
    OnGetNitroCompleted();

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
    ragdoll->targetRoot = &c->transform();
    ragdoll->targetAnimator = c->animator;
    ragdoll->Initiate();
    ragdoll->SetActive(false);
    ragdoll->OnDie = [] { TrackLevelGlobalEvent::NotifyEventLose(); };
    currentRagdoll = ragdoll;
    ApplyModeFallRules(*ragdoll, gameMode, trackModeCharacterMuscleMaterial, rampModeCharacterMuscleMaterial);
    if (TPSController* walker = currentTPSController.Get()) {
        walker->ragdollController = ragdoll;
        if (auto* a = walker->animator.Get()) a->Play("Move");
    }
}

void TrackGamePlay::OnGetNitroCompleted() {
    if (auto* hud = tpsUIController.Get()) hud->Show();
}

void TrackGamePlay::OnInteractorEnterCar(CarInteractor* interactor, KVD_CarController* car) {
    if (!car) return;
    CameraHandleManager::SetRigOn(CameraHandleManager::tpsCamera.Get(), false);
    if (content) content->StartDriving(*car);
    if (auto* chase = CameraHandleManager::kvdCamera.Get()) {
        CameraHandleManager::SetRigOn(chase, true);
        chase->SetTarget(car);
        chase->Blend(1.5f);
    }
    if (auto* hud = FindFirstObjectOfType<KVDUIController>()) {
        hud->SetKVDCarController(car, interactor);
        hud->Hide();
        StartRoutine(ActiveDelay(hud, 2, true));
    }
    if (auto* hud = tpsUIController.Get()) hud->Hide();
    currentCarController = car;
    // The player drives this one: the AI driver a Track car carries stays off.
    car->isAI = false;
    if (auto* handler = car->GetCarAIHandler()) handler->SetEnabled(false);
    car->OnEngineDead = [] { TrackLevelGlobalEvent::NotifyEventLose(); };
    phase = Phase::Driving;
    rivalsStarted_ = false;
    Log("Character entered " + car->sceneObject().name);
}

void TrackGamePlay::OnInteractorExitCar(CarInteractor*, KVD_CarController*) {
    if (auto* hud = FindFirstObjectOfType<KVDUIController>()) hud->Hide();
    if (auto* hud = tpsUIController.Get()) StartRoutine(ActiveDelay(hud, 1, true));
    currentCarController = nullptr;
    phase = Phase::Walking;
}

void TrackGamePlay::StartAICar() {
    KVD_CarController* player = currentCarController.Get();
    if (!player) return;
    for (auto& ref : carControllers) {
        KVD_CarController* car = ref.Get();
        if (!car) continue;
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
        car->PrepCarPhyics();
        car->FindClosestPoint();
        car->isFollowingPath = true;
        handler->StartCar(Random::Range(0.5f, 1.f));
    }
}

Routine TrackGamePlay::ActiveDelay(Ref<BaseUIController> ui, float delay, bool show) {
    co_await WaitSeconds(delay);
    if (BaseUIController* u = ui.Get()) {
        if (show) u->Show();
        else u->Hide();
    }
}
