#pragma once
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/CharacterController.hpp"
#include "game/character/AnimationEventReceiver.hpp"
#include "game/character/CarInteractable.hpp"
#include "game/character/IKDriver.hpp"
#include "game/character/TPSStaticSkinnedRenderer.hpp"
#include "game/vehicle/ICarDriverExit.hpp"

class KVD_CarController;
class TPSController;

// The character's link to cars: the cars in range, the walk around a car to its door, the enter
// animation with the door and IK, the glue to the seat, the hand-over to the car, and the jump
// out of a fast car as a ragdoll.
class CarInteractor : public eng::Behaviour, public ICarDriverExit {
public:
    eng::Ref<eng::Animator> animator;
    eng::Ref<IKDriver> ikDriver;
    eng::Ref<TPSStaticSkinnedRenderer> staticSkinnedRenderer;
    eng::Ref<AnimationEventReceiver> animationEventReceiver;
    eng::Ref<CarInteractable> currentCarInteractable;
    eng::Ref<KVD_CarController> carController;
    eng::Ref<eng::CharacterController> characterController;
    eng::Ref<TPSController> tpsController;
    bool isEnteringVehicle = false;
    eng::Callback<bool> OnTriggerEnterCar;
    eng::Callback<CarInteractor*, KVD_CarController*> OnEnterCar;
    eng::Callback<CarInteractor*, KVD_CarController*> OnExitCar;
    eng::Ref<eng::Transform> openDoorHand;
    eng::Vector3 relativePositionToCar{0.f};
    eng::Quaternion relativeRotationToCar{1, 0, 0, 0};
    eng::Ref<eng::Transform> characterTransform, carTransform;
    bool isAttachedToCar = false;
    std::vector<eng::Ref<CarInteractable>> carInteractables;

    static constexpr float jumpOutForwardShare = 0.75f;  // of the car's velocity the character keeps
    static constexpr float jumpOutSideSpeed = 5;          // m/s off to the car's left
    static constexpr float jumpOutCollisionGrace = 0.25f; // s the car and the ragdoll ignore each other
    static constexpr float cameraBlendDuration = 1.5f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    void EnterCar();
    bool ExitCar() override;
    void RestoreEnterCarState();
    void SetupIK();
    void MoveToEnterPosition();
    void TriggerAnimationEnterCar();
    void TriggerAnimationExitCar();
    eng::Routine ExitCarDelay();
    eng::Routine ApplyToRagdoll(eng::Vector3 force);
    eng::Routine DisableCharacterAndCarCollisionThenEnableItDelay(float delay);
    static float GetAngle(eng::Vector3 dir);

    // The points of the walk from p to the door point S around a car footprint (centre and
    // half-size in the car's local x/z), given in world space at height `height` but S.
    static std::vector<eng::Vector3> RouteToDoor(eng::Vector3 p, const eng::Transform& car, eng::Bounds footprint,
                                                 eng::Vector3 doorPoint);

    void OnDoorOpenEvent(int value);
    void OnDoorCloseEvent();
    void OnEnterCarDoneEvent();
    void OnExitCarDoneEvent();

private:
    eng::Routine FreezeSeatedPose();
    void ShowHat(bool show);
    void BindEventReceiver();
};
