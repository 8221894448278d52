/*
 * Adjusts the chase camera as objects pass through trigger volumes. CarCameraVolume reduces the
 * trigger events to the first entry and last exit of the camera target's body and passes these to
 * Entered and Left, where the subclasses store a camera setting, change it and put it back. The
 * look-pitch volume instead counts colliders of a camera rig, and the spiral volume recomputes the
 * offset on each stay event.
 */
#include "game/vehicle/camera/CameraVolumes.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/tween/Tween.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"

namespace {
KVDCamera* RegistryCamera() { return CameraHandleManager::kvdCamera.Get(); }

// Null when the camera has no target or the car has no body, which callers treat as no match.
eng::Rigidbody* TargetBody(KVDCamera& camera) {
    auto* car = camera.target.Get();
    return car ? car->rigid.Get() : nullptr;
}
}  // namespace

eng::Rigidbody* BodyPresence::BodyOf(eng::Collider& c) { return c.attachedRigidbody(); }

bool BodyPresence::Enter(eng::Collider& other) {
    auto* body = BodyOf(other);
    if (!body) return false;
    // A new map entry starts at 0, so the first collider gives 1 and true, the second 2 and false.
    return ++counts_[body] == 1;
}

bool BodyPresence::Exit(eng::Collider& other) {
    auto* body = BodyOf(other);
    auto it = counts_.find(body);
    // An exit without a recorded entry is ignored, so a count cannot go below zero.
    if (!body || it == counts_.end()) return false;
    // For a car with three colliders inside, the exits return false, false and true.
    if (--it->second > 0) return false;
    counts_.erase(it);
    return true;
}

bool CarCameraVolume::IsTargetBody(KVDCamera& camera, eng::Collider& other) {
    auto* body = TargetBody(camera);
    return body && other.CompareTag("Vehicle") && BodyPresence::BodyOf(other) == body;
}

void CarCameraVolume::OnTriggerEnter(eng::Collider& other) {
    auto* camera = RegistryCamera();
    if (!camera || !IsTargetBody(*camera, other)) return;
    if (presence_.Enter(other)) Entered(*camera);
}

void CarCameraVolume::OnTriggerExit(eng::Collider& other) {
    auto* camera = RegistryCamera();
    if (!camera || !IsTargetBody(*camera, other)) return;
    if (presence_.Exit(other)) Left(*camera);
}

void CarVolumeChangeKVDCamera::Entered(KVDCamera& camera) {
    // Stored before the camera is changed, so Left can bring back the state at entry.
    previousDistance = camera.distance;
    previousSide = camera.side;
    previousHeight = camera.height;
    previousCollisionEnabled = camera.collisionEnabled;
    // The arguments go side, height, distance, which is not the order of the fields.
    camera.SetCameraPosition(side, height, distance);
    camera.collisionEnabled = collisionEnabled;
}

void CarVolumeChangeKVDCamera::Left(KVDCamera& camera) {
    camera.SetCameraPosition(previousSide, previousHeight, previousDistance);
    camera.collisionEnabled = previousCollisionEnabled;
}

void CarVolumeApplyCameraGroundedNormal::Entered(KVDCamera& camera) {
    storedValue = camera.IsGroundedNormalApplied();
    camera.ApplyGroundedNormal(active);
}

void CarVolumeApplyCameraGroundedNormal::Left(KVDCamera& camera) {
    // With restoreOnExit off, the setting made on entry outlasts the volume.
    if (restoreOnExit) camera.ApplyGroundedNormal(storedValue);
}

void CarVolumeCameraPitch::Entered(KVDCamera& camera) {
    kvdCamera = eng::Ref<KVDCamera>(&camera);
    baseValue = camera.maxTargetSpeedLookPitch;
    // With a pitch of 10 and an added 5, entry tweens to 15 and the exit tweens back to 10.
    camera.TweenPitch(baseValue + addedValue);
}

void CarVolumeCameraPitch::Left(KVDCamera& /*camera*/) {
    // Uses the camera recorded on entry, since baseValue was read from that one.
    if (auto* cam = kvdCamera.Get()) cam->TweenPitch(baseValue);
}

void KVDCameraVolumeTargetLookPitch::OnTriggerEnter(eng::Collider& other) {
    // Looks at the root of the entering object, so a collider anywhere in the camera rig's
    // hierarchy counts.
    auto* cam = other.transform().root().sceneObject().GetComponent<KVDCamera>();
    if (!cam) return;
    // The old count is tested: only the step from 0 to 1 goes on, and further colliders of the rig
    // do not read the base value again.
    if (inside_++ > 0) return;
    kvdCamera = eng::Ref<KVDCamera>(cam);
    baseValue = cam->maxTargetSpeedLookPitch;
    // The tween runs for two seconds and may outlive the camera, so its functions look the camera
    // up through a Ref on each step.
    eng::Ref<KVDCamera> ref(cam);
    eng::Tween::To([ref] { auto* c = ref.Get(); return c ? c->maxTargetSpeedLookPitch : 0.f; },
                   [ref](float v) { if (auto* c = ref.Get()) c->maxTargetSpeedLookPitch = v; }, baseValue + addedValue,
                   2.f)
        .SetTarget(*cam);
}

void KVDCameraVolumeTargetLookPitch::OnTriggerExit(eng::Collider& other) {
    auto* cam = other.transform().root().sceneObject().GetComponent<KVDCamera>();
    // The zero test comes before the decrement, so a stray exit cannot make the count negative.
    if (!cam || inside_ == 0 || --inside_ > 0) return;
    auto* recorded = kvdCamera.Get();
    if (!recorded) return;
    eng::Ref<KVDCamera> ref(recorded);
    eng::Tween::To([ref] { auto* c = ref.Get(); return c ? c->maxTargetSpeedLookPitch : 0.f; },
                   [ref](float v) { if (auto* c = ref.Get()) c->maxTargetSpeedLookPitch = v; }, baseValue, 2.f)
        .SetTarget(*recorded);
}

void CarVolumeKVDCameraSpiral::Awake() {
    if (auto* sphere = GetComponent<eng::SphereCollider>()) {
        float scale = transform().lossyScale().x;
        // The blend edge lies slightly inside the trigger. A sphere of radius 10 at scale 2 gives
        // 19 here and a full-blend radius of 9.5. Only the x scale is read, so the volume should
        // be scaled uniformly.
        triggerRadius = 0.95f * sphere->radius() * scale;
    }
    fullBlendRadius = 0.5f * triggerRadius;
    // Read once, so moving the volume later does not move the blend centre.
    position = transform().position();
}

eng::Vector3 CarVolumeKVDCameraSpiral::OffsetFor(float r, eng::Quaternion pathRotation) const {
    // Equal radii, as when both are 0, would divide by zero. With 19 and 9.5, a distance of 19 or
    // more gives 0, 14.25 gives 0.5, and 9.5 or less gives 1.
    float b = triggerRadius == fullBlendRadius
                  ? 0.f
                  : eng::Mathf::Clamp01((r - triggerRadius) / (fullBlendRadius - triggerRadius));
    // A power above 1 delays the tilt: 0.5 squared is 0.25.
    float a = std::pow(b, blendingPower);
    eng::Vector3 up{0, 1, 0};
    eng::Vector3 u = eng::Vec3::Slerp(up, pathRotation * up, a);
    // Rotates from the tilted up back to world up, so the offset leans opposite to the path. At
    // full blend, a path whose up points along +x turns (0, 2, 0) into (-2, 0, 0): side -2, height
    // 0.
    return eng::Quat::FromToRotation(u, up) * eng::Vector3(0, 2, 0);
}

void CarVolumeKVDCameraSpiral::OnTriggerStay(eng::Collider& other) {
    auto* camera = RegistryCamera();
    if (!camera || !other.CompareTag("Vehicle")) return;
    auto* body = BodyPresence::BodyOf(other);
    if (!body || body != TargetBody(*camera)) return;
    auto* car = body->sceneObject().GetComponent<KVD_CarController>();
    // The path rotation is used only while the car follows a path.
    if (!car || !car->isFollowingPath) return;
    float r = eng::Vec3::Distance(position, body->transform().position());
    eng::Vector3 o = OffsetFor(r, car->currentPathRotation);
    camera->SetCameraPosition(o.x, o.y, 5.f);
}
