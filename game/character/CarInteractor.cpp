/*
 * Takes a character from standing near a car to sitting in it, and out again. Trigger volumes fill
 * carInteractables; EnterCar picks one, sets the IK targets and walks the character to the door,
 * and the end of the walk starts the enter clip. From there the animation events bound in Start
 * drive the door, the hand-over of the car and the freezing of the pose. While isAttachedToCar is
 * set, Update holds the character to the car. ExitCar throws it out of a fast car as a ragdoll;
 * ExitCarDelay waits for the car to stop and plays the exit clip.
 */
#include "game/character/CarInteractor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/HumanBodyBones.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/tween/Tween.hpp"
#include "game/character/CharacterThemeController.hpp"
#include "game/character/CharacterVolumeEnterCar.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSController.hpp"
#include "game/character/TPSInput.hpp"
#include "game/foundation/util/GameUtility.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"

using namespace eng;

namespace {

// The box of the car's first main renderer, in the car's own frame.
bool CarFootprint(const KVD_CarController& car, Bounds& out) {
    auto* keeper = car.GetComponent<CarVisualKeeper>();
    MeshRenderer* renderer = keeper && !keeper->mainRenderers.empty() ? keeper->mainRenderers.front().Get() : nullptr;
    auto* filter = renderer ? renderer->GetComponent<MeshFilter>() : nullptr;
    // On failure out is left untouched, and the caller puts its own box there.
    if (!filter || !filter->sharedMesh) return false;
    const Bounds local = filter->sharedMesh->bounds();
    bool first = true;
    // The three low bits of i pick the signs of x, y and z: i = 5 is binary 101, the corner (+, -,
    // +).
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = local.center + local.extents * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        // All eight corners are converted, not just two, because a renderer turned against the car
        // needs a larger box in the car's frame.
        Vector3 inCar = car.transform().InverseTransformPoint(renderer->transform().TransformPoint(corner));
        // The first corner starts the box at zero size, so no earlier content of out can widen it.
        if (first) out = Bounds(inCar, Vector3(0.f)), first = false;
        else out.Encapsulate(inCar);
    }
    return true;
}

}  // namespace

// Without an animator openDoorHand stays null, and a door told to follow it stops at once.
void CarInteractor::Start() {
    BindEventReceiver();
    if (auto* a = animator.Get()) openDoorHand = a->GetBoneTransform(HumanBodyBones::LeftHand);
}

void CarInteractor::BindEventReceiver() {
    Animator* a = animator.Get();
    if (!a) {
        LogWarning("CarInteractor: \"" + sceneObject().name + "\" has no animator; the enter clip cannot reach it");
        return;
    }
    // The clips call the receiver next to the animator; a model without one gets it here.
    auto* receiver = a->GetComponent<AnimationEventReceiver>();
    if (!receiver) receiver = a->sceneObject().AddComponent<AnimationEventReceiver>();
    animationEventReceiver = receiver;
    // The receiver sits on the animator's object and may outlive this component, so the callbacks
    // hold a Ref and do nothing once it is gone.
    Ref<CarInteractor> self(this);
    receiver->OnOpenDoor = [self](int value) {
        if (auto* s = self.Get()) s->OnDoorOpenEvent(value);
    };
    receiver->OnCloseDoor = [self] {
        if (auto* s = self.Get()) s->OnDoorCloseEvent();
    };
    receiver->OnEnterCarDone = [self] {
        if (auto* s = self.Get()) s->OnEnterCarDoneEvent();
    };
    receiver->OnExitCarDone = [self] {
        if (auto* s = self.Get()) s->OnExitCarDoneEvent();
    };
}

// Rebuilds the character's pose from the offset stored by TriggerAnimationEnterCar. Both sides use
// local values, so the character and the car must have parents with the same frame.
void CarInteractor::Update() {
    if (!isAttachedToCar) return;
    Transform* character = characterTransform.Get();
    Transform* car = carTransform.Get();
    if (!character || !car) return;
    const Quaternion carRotation = car->localRotation();
    character->SetLocalPosition(carRotation * relativePositionToCar + car->localPosition());
    character->SetLocalRotation(carRotation * relativeRotationToCar);
}

void CarInteractor::OnTriggerEnter(Collider& other) {
    if (other.sceneObject().tag != "EnterCar") return;
    auto* volume = other.GetComponent<CharacterVolumeEnterCar>();
    if (!volume || !volume->carInteractable.Get()) return;
    // There is no check for duplicates: a car entered through two volumes is listed twice, and
    // leaving one volume removes one entry, so it stays in range until both are left.
    carInteractables.push_back(volume->carInteractable);
    if (OnTriggerEnterCar) OnTriggerEnterCar(true);
}

void CarInteractor::OnTriggerExit(Collider& other) {
    if (other.sceneObject().tag != "EnterCar") return;
    auto* volume = other.GetComponent<CharacterVolumeEnterCar>();
    if (!volume || !volume->carInteractable.Get()) return;
    auto it = std::find(carInteractables.begin(), carInteractables.end(), volume->carInteractable);
    if (it != carInteractables.end()) carInteractables.erase(it);
    // The flag speaks for this volume alone; false is sent even while other cars remain in the
    // list.
    if (OnTriggerEnterCar) OnTriggerEnterCar(false);
}

void CarInteractor::EnterCar() {
    // Cars whose object went away since their volume was entered are not in range.
    std::erase_if(carInteractables, [](const Ref<CarInteractable>& c) { return !c.Get(); });
    if (carInteractables.empty()) return;
    // Entries are appended on entry, so the front is the car that has been in range longest.
    currentCarInteractable = carInteractables.front();
    SetupIK();
    MoveToEnterPosition();
}

// Points the driver's constraints at the current car's targets. It sets no weights, so nothing
// moves until those rise above zero. The close-door arm has its own constraint because its target
// differs from the one the same arm uses for driving.
void CarInteractor::SetupIK() {
    IKDriver* driver = ikDriver.Get();
    CarInteractable* car = currentCarInteractable.Get();
    CarIKPoints* points = car ? car->carIkPoints.Get() : nullptr;
    if (!driver || !points) {
        LogWarning("CarInteractor: no IK driver or car IK points; the character gets in without IK");
        return;
    }
    if (auto* c = driver->hipConstraint.Get()) c->target = points->hip_Target;
    if (auto* c = driver->leftArmConstraint.Get()) c->target = points->armLeft_Target, c->hint = points->armLeft_Hint;
    if (auto* c = driver->rightArmConstraint.Get()) c->target = points->armRight_Target, c->hint = points->armRight_Hint;
    if (auto* c = driver->spineCloseDoorConstraint.Get()) c->target = points->spine_CloseDoor_Target;
    if (auto* c = driver->leftArmCloseDoorConstraint.Get())
        c->target = points->armLeft_CloseDoor_Target, c->hint = points->armLeft_CloseDoor_Hint;
    driver->SetEnabled(true);
}

// Picks the corners to walk around, taking the door to be on the car's left. From the left it goes
// straight to the door, from behind via A, from ahead via B, and otherwise around the nearer
// right-hand corner first. Take an unturned car at the origin with half-size 1 by 2: the corners
// lie at x = ±1.75, z = ±2.75. From x = 3, z = 1 the route is F, B, door; from x = 0, z = -5 it is
// A, door.
std::vector<Vector3> CarInteractor::RouteToDoor(Vector3 p, const Transform& car, Bounds footprint, Vector3 doorPoint) {
    const Vector3 c = footprint.center, e = footprint.extents;
    auto at = [&](float x, float z) {
        Vector3 w = car.TransformPoint(Vector3(x, c.y, z));
        // Keeps the corners at the walker's own height; the door point keeps the height it came
        // with.
        w.y = p.y;
        return w;
    };
    // The corners are pushed out so the path clears the body, while the points that decide the
    // side are pulled in, so someone right at the edge counts as beside the car.
    const float out = 0.75f, in = 0.1f;
    const Vector3 A = at(c.x - e.x - out, c.z - e.z - out), B = at(c.x - e.x - out, c.z + e.z + out);
    const Vector3 F = at(c.x + e.x + out, c.z + e.z + out), D = at(c.x + e.x + out, c.z - e.z - out);
    const Vector3 RL = at(c.x - e.x + in, c.z - e.z + in), FL = at(c.x - e.x + in, c.z + e.z - in);
    const Vector3 r = car.right(), f = car.forward();
    // The order of the tests matters: the left side is tried first, so a walker behind the car but
    // already left of it skips corner A.
    if (glm::dot(r, (RL + FL) * 0.5f - p) > 0) return {doorPoint};
    if (glm::dot(f, RL - p) > 0) return {A, doorPoint};
    if (glm::dot(f, FL - p) < 0) return {B, doorPoint};
    if (Vec3::Distance(p, F) < Vec3::Distance(p, D)) return {F, B, doorPoint};
    return {D, A, doorPoint};
}

void CarInteractor::MoveToEnterPosition() {
    if (isEnteringVehicle) return;
    CarInteractable* interactable = currentCarInteractable.Get();
    if (!interactable) return;
    tpsController = GetComponent<TPSController>();
    // The interactable has to be a direct child of the object that carries the car controller.
    Transform* carRoot = interactable->transform().parent();
    carController = carRoot ? carRoot->sceneObject().GetComponent<KVD_CarController>() : nullptr;
    TPSController* walker = tpsController.Get();
    KVD_CarController* car = carController.Get();
    if (!walker || !car) {
        LogError("CarInteractor: \"" + sceneObject().name + "\" needs a walker and a car to get in");
        return;
    }
    CarInteractable* door = GameUtility::GetCarInteractable(*car);
    Transform* stand = door ? door->interactTransformation.Get() : nullptr;
    if (!stand) {
        LogError("CarInteractor: car \"" + car->sceneObject().name + "\" has no stand point at its door");
        return;
    }
    // Every check that can give up comes before this line. Returning after it would leave the
    // character with its controls off and no walk to bring them back.
    walker->SetEnabled(false);
    if (auto* input = walker->input.Get()) input->SetEnabled(false);
    if (!characterController) characterController = GetComponent<CharacterController>();
    if (auto* cc = characterController.Get()) cc->SetEnabled(false);
    // Turns away a second request while this one is under way; OnExitCarDoneEvent clears it.
    isEnteringVehicle = true;

    Bounds footprint;
    if (!CarFootprint(*car, footprint)) footprint = Bounds(Vector3(0.f), Vector3(2, 1, 4));
    std::vector<Vector3> path = RouteToDoor(transform().position(), car->transform(), footprint, stand->position());
    Ref<CarInteractor> self(this);
    Ref<KVD_CarController> carRef(car);
    // The walk takes many frames, so the character and the car are looked up again at its end. If
    // the car has gone, OnEnterCar receives null for it.
    walker->MovePath(std::move(path), stand->forward(), [self, carRef] {
        CarInteractor* s = self.Get();
        if (!s) return;
        if (s->OnEnterCar) s->OnEnterCar(s, carRef.Get());
        s->TriggerAnimationEnterCar();
    });
}

// Starts the enter clip and stores the character's pose relative to the car. This is the inverse
// of what Update computes, so attaching causes no jump: with the car at (10, 0, 5) turned 90
// degrees about y and the character at (10, 0, 6), the offset is (-1, 0, 0), which Update turns
// back into (10, 0, 6).
void CarInteractor::TriggerAnimationEnterCar() {
    if (auto* a = animator.Get()) a->SetTrigger("EnterCar");
    KVD_CarController* car = carController.Get();
    TPSController* walker = tpsController.Get();
    if (!car) return;
    characterTransform = walker ? &walker->transform() : &transform();
    carTransform = &car->transform();
    const Transform& c = *characterTransform.Get();
    const Transform& k = *carTransform.Get();
    relativePositionToCar = Quat::Inverse(k.localRotation()) * (c.localPosition() - k.localPosition());
    relativeRotationToCar = Quat::Inverse(k.localRotation()) * c.localRotation();
    // Set last, when the transforms and both offsets that Update reads are in place.
    isAttachedToCar = true;
}

void CarInteractor::OnDoorOpenEvent(int value) {
    // The event's value is inverted: 0 opens the door, anything else stops it from following the
    // hand.
    if (auto* car = currentCarInteractable.Get()) car->OpenDoor(openDoorHand.Get(), value == 0);
}

void CarInteractor::OnDoorCloseEvent() {
    if (auto* car = currentCarInteractable.Get()) car->CloseDoor();
    ShowHat(false);
}

// Hands the car over once the clip has seated the character: controller and wheels on, body
// released, engine started from cold.
void CarInteractor::OnEnterCarDoneEvent() {
    KVD_CarController* car = carController.Get();
    if (!car) return;
    car->SetEnabled(true);
    for (auto* w : {car->FrontLeftWheelCollider.Get(), car->FrontRightWheelCollider.Get(), car->RearLeftWheelCollider.Get(),
                    car->RearRightWheelCollider.Get()})
        if (w) w->SetEnabled(true);
    if (auto* body = car->rigid.Get()) body->SetConstraints(RigidbodyConstraints::None);
    // A parked car's engine may already run: taking control while it runs leaves it fuelled but
    // flagged off for the restart, and the car never gets off the line. Start it from cold.
    car->KillEngine();
    car->EnableEngineControl();
    StartRoutine(FreezeSeatedPose());
}

// The clip event comes before this frame's IK pass: bake once the IK has pulled the body into the seat.
Routine CarInteractor::FreezeSeatedPose() {
    co_await WaitEndOfFrame();
    // The character may have left the car during the wait; freezing now would switch off the
    // animator that ExitCar has just turned on.
    if (!isAttachedToCar) co_return;
    if (auto* a = animator.Get()) a->SetEnabled(false);
    if (auto* driver = ikDriver.Get()) driver->SetEnabled(false);
    if (auto* copies = staticSkinnedRenderer.Get()) copies->SetActive(true, true);
}

// Gives back the controls that MoveToEnterPosition took away.
void CarInteractor::OnExitCarDoneEvent() {
    ShowHat(true);
    if (auto* walker = tpsController.Get()) {
        walker->SetEnabled(true);
        if (auto* input = walker->input.Get()) input->SetEnabled(true);
    }
    if (auto* cc = characterController.Get()) cc->SetEnabled(true);
    if (auto* driver = ikDriver.Get()) driver->SetEnabled(false);
    isEnteringVehicle = false;
    isAttachedToCar = false;
    // Called after both flags are cleared, so a listener that calls EnterCar right away is not
    // turned away.
    if (OnExitCar) OnExitCar(this, carController.Get());
}

// Jumps out of a moving car and returns true only if it did. At or below the threshold the car and
// the seat stay as they are, though the hat is already shown.
bool CarInteractor::ExitCar() {
    ShowHat(true);
    KVD_CarController* car = carController.Get();
    // Only a seated character can jump: a second press must not throw the ragdoll again.
    if (!car || !isAttachedToCar || !(car->speed > exitCarSpeedThreshold)) return false;
    const Vector3 r = car->transform().right(), u = car->transform().up();
    car->DisableEngineControl();
    if (auto* copies = staticSkinnedRenderer.Get()) copies->SetActive(false, false);
    isAttachedToCar = false;
    Animator* a = animator.Get();
    if (a) {
        // FreezeSeatedPose switched the animator off, so it has to run again before it can play
        // the fall.
        a->SetEnabled(true);
        a->Play("Fall");
    }
    TPSController* walker = tpsController.Get();
    if (walker) walker->SetEnabled(true);
    // Moves the root to half a unit below the hips along the car's up axis, so the fall starts
    // from where the body sits. This comes before the ragdoll takes over.
    if (Transform* hips = a ? a->GetBoneTransform(HumanBodyBones::Hips) : nullptr)
        transform().SetPosition(hips->position() - u * 0.5f);
    if (walker) walker->ForceActiveRagdoll();

    const Vector3 velocity = car->rigid.Get() ? car->rigid->velocity() : Vector3(0.f);
    CameraHandleManager::SetRigOn(CameraHandleManager::kvdCamera.Get(), false);
    if (TPSCamera* tps = CameraHandleManager::tpsCamera.Get()) {
        CameraHandleManager::SetRigOn(tps, true);
        tps->Blend(Vec3::Normalized(velocity), cameraBlendDuration);
    }
    // With the car doing 20 along its forward axis, the character gets 15 forward and 5 to the
    // left.
    StartRoutine(ApplyToRagdoll(velocity * jumpOutForwardShare - r * jumpOutSideSpeed));
    StartRoutine(DisableCharacterAndCarCollisionThenEnableItDelay(jumpOutCollisionGrace));
    return true;
}

Routine CarInteractor::ApplyToRagdoll(Vector3 force) {
    // ExitCar forces the ragdoll on in the current frame; the velocity follows one frame later.
    co_await NextFrame();
    TPSController* walker = tpsController.Get();
    if (RagdollController* ragdoll = walker ? walker->ragdollController.Get() : nullptr) ragdoll->ApplyVelocity(force);
}

Routine CarInteractor::DisableCharacterAndCarCollisionThenEnableItDelay(float delay) {
    KVD_CarController* car = carController.Get();
    TPSController* walker = tpsController.Get();
    RagdollController* ragdoll = walker ? walker->ragdollController.Get() : nullptr;
    auto* keeper = car ? car->GetComponent<CarVisualKeeper>() : nullptr;
    if (!keeper || !ragdoll) co_return;
    // Copies of both lists, so the pairs restored after the delay are the ones that were ignored,
    // even if the originals change. The lambda refers to these locals, which live on in the
    // coroutine's frame during the wait.
    std::vector<Ref<Collider>> carColliders = keeper->meshColliders, bodyColliders = ragdoll->colliders;
    auto ignore = [&](bool flag) {
        for (auto& a : carColliders)
            for (auto& b : bodyColliders)
                if (a.Get() && b.Get()) Physics::IgnoreCollision(*a, *b, flag);
    };
    ignore(true);
    co_await WaitSeconds(delay);
    ignore(false);
}

// Puts the character back in the seat without the walk or the clip. It computes no offsets, so
// Update relies on those from an earlier TriggerAnimationEnterCar.
void CarInteractor::RestoreEnterCarState() {
    isAttachedToCar = true;
    if (auto* walker = tpsController.Get()) {
        walker->SetEnabled(false);
        if (auto* input = walker->input.Get()) input->SetEnabled(false);
    }
    if (auto* cc = characterController.Get()) cc->SetEnabled(false);
    if (auto* copies = staticSkinnedRenderer.Get()) copies->SetActive(true, false);
    if (auto* a = animator.Get()) a->SetEnabled(false);
    ShowHat(false);
}

Routine CarInteractor::ExitCarDelay() {
    KVD_CarController* car = carController.Get();
    Rigidbody* body = car ? car->rigid.Get() : nullptr;
    if (!body) co_return;
    Ref<Rigidbody> bodyRef(body);
    // The limit is on squared speed, so 0.1 means about 0.32 m/s. A body that has gone away also
    // ends the wait, which would otherwise never finish.
    co_await WaitUntil([bodyRef] { return !bodyRef.Get() || Vec3::SqrMagnitude(bodyRef->velocity()) <= 0.1f; });
    co_await WaitSeconds(0.25f);
    CarInteractable* door = currentCarInteractable.Get();
    Transform* stand = door ? door->interactTransformation.Get() : nullptr;
    if (stand) {
        // The tweens are not awaited. TriggerAnimationExitCar clears isAttachedToCar in this same
        // step; otherwise Update would write the seat pose over them.
        Tween::Move(transform(), stand->position(), 0.3f);
        Tween::RotateTo(transform(), stand->rotation(), 0.3f);
    }
    if (auto* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetFloat("Speed", 0);
    }
    CameraHandleManager::SetRigOn(CameraHandleManager::kvdCamera.Get(), false);
    if (TPSCamera* tps = CameraHandleManager::tpsCamera.Get(); tps && carTransform.Get()) {
        CameraHandleManager::SetRigOn(tps, true);
        // The car's right tilted downwards: (1, 0, 0) becomes (1, -0.5, 0), about (0.89, -0.45, 0)
        // once normalized.
        tps->Blend(Vec3::Normalized(carTransform->right() - Vector3(0, 1, 0) * 0.5f), cameraBlendDuration);
    }
    TriggerAnimationExitCar();
}

// Lets go of the car and starts the exit clip; control returns only when the clip's event reaches
// OnExitCarDoneEvent.
void CarInteractor::TriggerAnimationExitCar() {
    isAttachedToCar = false;
    transform().SetParent(nullptr, true);
    if (auto* a = animator.Get()) a->SetTrigger("ExitCar");
}

// Heading in degrees from +z towards +x, between -180 and 180: (1, 0, 0) gives 90, and a zero
// vector gives 0.
float CarInteractor::GetAngle(Vector3 dir) { return std::atan2(dir.x, dir.z) * Mathf::Rad2Deg; }

void CarInteractor::ShowHat(bool show) {
    Animator* a = animator.Get();
    // The theme is looked up next to the animator if there is one, otherwise on this object.
    auto* theme = a ? a->GetComponent<CharacterThemeController>() : GetComponent<CharacterThemeController>();
    if (theme) theme->ActiveThemeChristmas(show);
}
