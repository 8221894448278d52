/*
 * Steers the car's chase camera. On each LateUpdate finger drags become look offsets,
 * targetForward is taken from the car's velocity or, under water, from its right axis as well, and
 * the base rig then turns toward it and places the view. The touch map is shared state: TouchLook
 * fills it, and LateUpdate treats a non-empty map as a look being held. The target may be set
 * after Awake, since frames without a car are skipped.
 */
#include "game/vehicle/camera/KVDCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/tween/Tween.hpp"
#include "game/foundation/util/TouchUtility.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace {
eng::Vector3 SafeNormalized(eng::Vector3 v) {
    float len = eng::Vec3::Magnitude(v);
    return len > 0.00001f ? v / len : eng::Vector3(0);
}
}  // namespace

KVD_CarController* KVDCamera::Car() const { return target.Get(); }

eng::Transform* KVDCamera::TargetTransform() const {
    auto* car = Car();
    return car ? &car->transform() : nullptr;
}

void KVDCamera::Awake() { CacheRig(); }

void KVDCamera::SetTarget(KVD_CarController* car) { target = eng::Ref<KVD_CarController>(car); }

void KVDCamera::ResetState() {
    addedLookYaw = addedLookPitch = speedLookPitch = 0;
    if (auto* cc = cameraCollision.Get()) cc->ResetState();
    // A reset also returns the rig to its above-water mode, so an under-water start has to call
    // TriggerUnderWater afterwards.
    isOnAir = true;
}

void KVDCamera::ResetState(float d, float s, float h) {
    ResetState();
    SetCameraPosition(s, h, d);
}

void KVDCamera::PlayShakeSpring() {
    if (!enabled()) return;
    auto* car = Car();
    auto* cam = cameraTransform.Get();
    if (!car || !cam) return;
    auto* body = car->rigid.Get();
    if (!body) return;
    float h = eng::Time::fixedDeltaTime();
    float y = (eng::Quat::Inverse(cam->rotation()) * (body->velocity() * h)).y;
    // h / 1.5 is the share of the 1.5 s tween that one physics step covers, so the movement of one
    // step sets the amplitude. With h = 0.02, a level camera falling at 10 m/s and a curve value
    // of 0.1, y is -0.2, a is -1.2, and after the clamp the camera moves toward +1.
    float denom = shakeSpringCurve.Evaluate(h / 1.5f);
    // A curve that starts at 0 would divide by zero: no spring then.
    if (std::abs(denom) < 1e-6f) return;
    float a = 0.6f * y / denom;
    eng::Tween::LocalMoveY(*cam, -eng::Mathf::Clamp(a, -1.f, 1.f), 1.5f).SetEase(shakeSpringCurve);
}

void KVDCamera::TouchLook(float dt) {
    if (!TouchUtility::Enabled()) return;
    int n = TouchUtility::TouchCount();
    for (int i = 0; i < n; ++i) {
        eng::Touch t = TouchUtility::GetTouch(i);
        switch (t.phase) {
            case eng::TouchPhase::Began:
                if (!TouchUtility::TouchedUI(t.fingerId)) previousTouchPoints[t.fingerId] = t.position;
                break;
            case eng::TouchPhase::Moved: {
                auto it = previousTouchPoints.find(t.fingerId);
                // A finger that went down on the UI was not stored, so its moves are ignored.
                if (it == previousTouchPoints.end()) break;
                eng::Vector2 d = t.position - it->second;
                it->second = t.position;
                addedLookYaw += dt * d.x * 10.f;
                const FloatRange& r = isOnAir ? onAirClampPitch : underWaterClampPitch;
                // Pitch is limited here, yaw is not: from 58 in the air, a d.y of -30 with dt 0.02
                // asks for 64 and gets 60.
                addedLookPitch = eng::Mathf::Clamp(addedLookPitch - dt * d.y * 10.f, r.min, r.max);
                break;
            }
            case eng::TouchPhase::Ended:
                previousTouchPoints.erase(t.fingerId);
                break;
            default:
                break;
        }
    }
}

void KVDCamera::LateUpdate() {
    auto* car = Car();
    // Rigs wait for their car; without one there is nothing to follow.
    if (!car || !car->rigid.Get()) return;
    float dt = eng::Time::deltaTime();
    TouchLook(dt);
    float v = car->speed / 3.6f;
    eng::Vector3 vel = car->rigid.Get()->velocity();
    bool steer = false;
    if (isOnAir && v > 2.f) {
        targetForward = SafeNormalized(vel);
        steer = true;
    } else if (!isOnAir && v > 0.1f) {
        eng::Vector3 right = car->transform().right();
        // The fixed 0.5 keeps this vector from being zero: right (1, 0, 0) and velocity (0, 0, 1)
        // give (1, 0.5, -1), which normalizes to about (0.67, 0.33, -0.67).
        targetForward = SafeNormalized({right.x - vel.x, 0.5f, right.z - vel.z});
        steer = true;
    }
    if (steer) {
        Wind(isOnAir && v > 12.f, car->transform().position());
        if (isOnAir && v > 2.f)
            if (auto* cam = cameraTransform.Get()) cameraPreviousPosition = cam->position();
        FollowForward(dt, v, !previousTouchPoints.empty(), applyGroundedNormal, car->groundedNormal);
    } else {
        Wind(false, car->transform().position());
    }
    UpdateTargetTransformation();
}
