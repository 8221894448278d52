/*
 * Drives the shared rig from a bare rigidbody. Above 2 m/s the direction of its velocity becomes
 * targetForward and the base class turns toward it; at lower speeds the wind stops and
 * targetForward keeps its last value, while the placement is still updated. Start publishes the
 * rig through Instance, so the one started last is found there.
 */
#include "game/vehicle/camera/KVDCameraController.hpp"

#include "engine/core/Time.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"

void KVDCameraController::Start() {
    Instance = this;
    CacheRig();
}

eng::Transform* KVDCameraController::TargetTransform() const {
    auto* body = target.Get();
    return body ? &body->transform() : nullptr;
}

void KVDCameraController::SetTarget(eng::Rigidbody* body) { target = body; }

void KVDCameraController::ResetState() {
    addedLookYaw = addedLookPitch = speedLookPitch = 0;
    if (auto* cc = cameraCollision.Get()) cc->ResetState();
}

void KVDCameraController::ResetState(float d, float s, float h) {
    ResetState();
    SetCameraPosition(s, h, d);
}

void KVDCameraController::LateUpdate() {
    auto* body = target.Get();
    // Without a body to follow (never set, or destroyed) the rig stays where it is.
    if (!body) return;
    eng::Vector3 vel = body->velocity();
    float v = eng::Vec3::Magnitude(vel);
    if (v > 2.f) {
        // The 2 m/s threshold also keeps this division away from zero.
        targetForward = vel / v;
        Wind(v > 12.f, body->transform().position());
        if (auto* cam = cameraTransform.Get()) cameraPreviousPosition = cam->position();
        FollowForward(eng::Time::deltaTime(), v, false, false, eng::Vector3(0, 1, 0));
    } else {
        Wind(false, body->transform().position());
    }
    UpdateTargetTransformation();
}
