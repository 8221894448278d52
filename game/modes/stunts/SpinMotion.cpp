/*
 * Forecasts a car's flight to its landing and turns the body to reach the landing orientation at
 * that time. Begin runs the forecast and claims the car, Arm records the starting orientation one
 * fixed step later and enables the behaviour, and Step applies RotationAt until End gives the car
 * back. Each rotation is computed from the state Arm saved, not from the previous step, so errors
 * do not add up.
 */
#include "game/modes/stunts/SpinMotion.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/modes/stunts/SpinningDropPlane.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"

using namespace eng;

namespace {
Vector3 Wrapped(Vector3 euler) {
    // 350 becomes -10, while 180 stays.
    for (int i = 0; i < 3; ++i)
        if (euler[i] > 180) euler[i] -= 360;
    return euler;
}
}  // namespace

void SpinMotion::PredictDropPosition(const Rigidbody& body, float maxTime, float& outTime,
                                     Quaternion& outTargetRotation) const {
    outTime = -1;
    outTargetRotation = Quaternion(1, 0, 0, 0);
    const SpinningDropPlane* plane = dropPlane.Get();
    if (!plane) return;
    const Transform& pt = plane->transform();
    const Vector3 normal = pt.rotation() * Vec3::up, origin = pt.position();
    const Collider* against = plane->againstCollider.Get();
    const float dt = Time::fixedDeltaTime();
    const Vector3 g = Physics::gravity() * gravityScale;
    const float k = Mathf::Clamp01(1 - dt * body.drag());
    Vector3 p = body.position(), v = body.velocity();
    bool crossed = false;
    for (float time = 0; time <= maxTime;) {
        time += dt;
        const Vector3 s = v * dt, q = p + s;
        if (crossed && against) {
            RaycastHit hit;
            const float length = glm::length(s);
            // The length test keeps a motionless step from dividing by zero.
            if (length > 1e-6f && against->Raycast(Ray(p, s / length), hit, length)) {
                outTargetRotation = Quat::LookRotation(pt.rotation() * Vec3::forward, hit.normal);
                outTime = time;
                return;
            }
        } else if (glm::dot(q - origin, normal) < 0 && plane->CheckDropPoint(q)) {
            // The rectangle test ignores height, so a point at any depth under the plane counts
            // once it is within the edges. Without a real surface, the plane's own rotation is the
            // landing orientation.
            if (!against) {
                outTargetRotation = pt.rotation();
                outTime = time;
                return;
            }
            crossed = true;  // the ray casts of the next steps find the real surface
        }
        v = k * v + g * dt;
        p = q;
    }
}

// Gives 0.75 at t = 0.25, so a bonus of -20 pitches by -15 degrees there.
float SpinMotion::EvaluateBonusPitch(float t) { return 1 - (2 * t - 1) * (2 * t - 1); }

Quaternion SpinMotion::RotationAt(float t) const {
    const Quaternion base = Quat::Slerp(startRotation, targetRotation, t);
    const float c = Mathf::Clamp01(rotateCurve.Evaluate(t));
    auto turn = [&](int axis, Vector3 from, Vector3 to) {
        // previousEuler holds the unwrapped start angle, at most a whole turn away from
        // startEuler, so the turn starts at the saved orientation. From 350 degrees with a total
        // of 360, c = 0.5 gives -10 + 180 - 350 = -180, half a turn.
        const float angle = startEuler[axis] + (targetEuler[axis] - startEuler[axis]) * c - previousEuler[axis];
        return Quat::AngleAxis(angle, Vec3::Slerp(from, to, t)) * base;
    };
    switch (spinType) {
    case SpinType::Pitch: return turn(0, startRight, targetRight);
    case SpinType::Roll: return turn(2, startForward, targetForward);
    case SpinType::Yaw: {
        const Quaternion r1 = turn(1, startUp, targetUp);
        // The extra pitch is about the right axis of the already yawed body and is zero at t = 1,
        // so it leaves the landing orientation alone.
        return Quat::AngleAxis(EvaluateBonusPitch(t) * yawSpinBonusPitch, r1 * Vec3::right) * r1;
    }
    case SpinType::None: break;
    }
    return startRotation;
}

bool SpinMotion::Begin(Rigidbody& body, KVD_CarController& car) {
    const SpinningDropPlane* plane = dropPlane.Get();
    if (!plane || !plane->sceneObject().activeInHierarchy()) return false;
    // Locals take the forecast, so a failed one leaves a running spin's time and target as they
    // were.
    float predicted = -1;
    Quaternion rotation;
    PredictDropPosition(body, maxPredictTime, predicted, rotation);
    if (predicted < 0) return false;
    dropTime = predicted;
    targetRotation = rotation;
    springEffectPlayed = false;
    // A spin started again while one runs keeps the car's own values to give back, not the spin's.
    if (!holdingCar_) {
        previousGravityScale = car.gravityScale;
        previousDrag = body.drag();
        holdingCar_ = true;
    }
    car.isSpinning = true;
    car.gravityScale = gravityScale;
    // A start still waiting for its step would otherwise arm the spin a second time.
    if (start_) StopRoutine(start_);
    start_ = StartRoutine([](SpinMotion* self, Ref<Rigidbody> target) -> Routine {
        co_await WaitFixedStep();
        if (Rigidbody* b = target.Get()) self->Arm(*b);
    }(this, Ref<Rigidbody>(body)));
    return true;
}

void SpinMotion::Arm(Rigidbody& body) {
    SetEnabled(true);
    landed_ = false;
    // With a curve ending at 1, a whole turn count lands on targetRotation; 1.5 turns would end
    // half a turn away from it.
    totalAngleRotate = rotateTurnCount * 360 * (spinDirection == SpinDirection::Clockwise ? 1.f : -1.f);
    body.SetAngularVelocity(Vector3(0.f));
    // The forecast counted from the trigger; one step has gone by since. Never less than a step, so
    // the spin always ends.
    const float dt = Time::fixedDeltaTime();
    spinTime = std::max(dropTime + spinTimeBias - dt, dt);
    const Quaternion r = body.rotation();
    previousEuler = Quat::EulerAngles(r);
    startEuler = Wrapped(previousEuler);
    // All three angles get the total; RotationAt uses only the one of the spin's axis.
    targetEuler = startEuler + Vector3(totalAngleRotate);
    startRight = r * Vec3::right;
    startForward = r * Vec3::forward;
    startUp = r * Vec3::up;
    targetRight = targetRotation * Vec3::right;
    targetForward = targetRotation * Vec3::forward;
    targetUp = targetRotation * Vec3::up;
    startRotation = r;
    time = 0;
}

bool SpinMotion::Step(Rigidbody& body, KVD_CarController& car) {
    time += Time::fixedDeltaTime();
    const float t = std::max(0.f, time / spinTime);
    // The last scripted step lands exactly on the target orientation.
    if (car.isSpinning && !landed_) {
        body.MoveRotation(RotationAt(std::min(t, 1.f)));
        body.SetAngularVelocity(Vector3(0.f));
        landed_ = t >= 1;
    }
    // Ground contact ends the spin only past its half, so contact at take-off does not: with
    // spinTime 1.48 it counts after 0.74 s. Clearing isSpinning elsewhere ends it at the next
    // step.
    if (car.isSpinning && !(t > 0.5f && car.isGrounded)) return false;
    End(body, car);
    return true;
}

void SpinMotion::End(Rigidbody& body, KVD_CarController& car) {
    if (applySpringOnGrounded && !springEffectPlayed) {
        springEffectPlayed = true;
        if (KVDCamera* camera = CameraHandleManager::kvdCamera.Get()) camera->PlayShakeSpring();
    }
    SetEnabled(false);
    car.isSpinning = false;
    if (holdingCar_) {
        car.gravityScale = previousGravityScale;
        body.SetDrag(previousDrag);
        holdingCar_ = false;
    }
    // Called last, so an override finds the car's values already given back.
    OnSpinEnded();
}
