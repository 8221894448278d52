/*
 * Takes over the rotation of a car tagged "Player" for the length of a forecast flight. Entering
 * pushes the body, and a routine waits two fixed steps before FixedUpdate gets control. The first
 * controlled step forecasts the flight and fixes timing, angle and axes; the body is then turned
 * until the forecast time has passed and its angular drag is given back. The subclasses supply the
 * turning axis, push direction and starting angle.
 */
#include "game/modes/stunts/RotateTrigger.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

using namespace eng;

float RotateTrigger::FuturePosition(Vector3 p, Vector3 v, float drag, float dt, float maxTime,
                                    std::vector<Vector3>& out) {
    const float k = Mathf::Clamp01(1 - dt * drag);
    const Vector3 g = Physics::gravity();
    const int steps = static_cast<int>(maxTime / dt);
    // Drag acts before the move and gravity after it, so the first step carries no gravity.
    // Landing at i = 3 returns 3 * dt and leaves three points.
    for (int i = 0; i <= steps; ++i) {
        v *= k;
        p += v * dt;
        if (p.y < 0.5f) return dt * static_cast<float>(i);
        out.push_back(p);
        v += g * dt;
    }
    return maxTime;
}

float RotateTrigger::ExtendToWholeTurn(float total, float current) {
    const float a = total + current;
    // With 360 and 30, r is 30 and the result 690, ending on 720; with -360 and 30, r is -330 and
    // the result -390, ending on -360.
    const float r = std::fmod(a, 360.f);
    return total > 0 ? total + (360 - r) : total - (r + 360);
}

void RotateTrigger::Start() {
    force = PushDirection() * bonusForceMagnitude;
    configuredTotal_ = totalAngleRotate;
}

void RotateTrigger::OnTriggerEnter(Collider& other) {
    if (other.sceneObject().tag != "Player") return;
    Rigidbody* body = other.attachedRigidbody();
    // One control at a time; a new one starts after the last has ended (a car that respawned
    // before the jump gets the same turn again).
    if (!body || entering_ || targetControlled) return;
    target = body;
    // Saved before the drag is zeroed; the guard above keeps a second entry from saving that zero.
    previousAngularDrag = body->angularDrag();
    body->AddForce(force, forceMode);
    body->SetAngularDrag(0);
    time = 0;
    predicted = false;
    previousAngle = 0;
    // Each control grows this field, so the next must start from the configured angle.
    totalAngleRotate = configuredTotal_;
    points.clear();
    entering_ = true;
    // self is a parameter because the routine keeps its own copy; a capture would die with the
    // temporary lambda.
    StartRoutine([](RotateTrigger* self) -> Routine {
        co_await WaitFixedStep();
        co_await WaitFixedStep();
        self->entering_ = false;
        self->targetControlled = true;
    }(this));
}

void RotateTrigger::FixedUpdate() {
    Rigidbody* body = target.Get();
    if (!targetControlled) return;
    if (!body) {
        targetControlled = false;
        return;
    }
    const float dt = Time::fixedDeltaTime();
    if (!predicted) {
        moveTime = FuturePosition(body->position(), body->velocity(), body->drag(), dt, 10, points);
        // Never less than a step, so the turn always gets to its end.
        rotateTime = std::max(moveTime - 0.1f, dt);
        body->SetAngularVelocity(Vector3(0.f));
        totalAngleRotate = ExtendToWholeTurn(totalAngleRotate, CurrentAngle(*body));
        previousAngle = 0;
        startDirection = Axis(body->rotation());
        const Transform* to = targetDirectionTransform.Get();
        endDirection = to ? Axis(to->rotation()) : startDirection;
        predicted = true;
    }
    time += dt;
    const float t = Mathf::Clamp01(time / rotateTime);
    const float c = rotateCurve.Evaluate(t);
    const Quaternion current = body->rotation();
    const Vector3 axis = Axis(current);
    const Vector3 toward = Vec3::Slerp(startDirection, endDirection, t);
    // Read right to left: the current rotation, the part of the turn still due about the car's own
    // axis, then the swing of that axis. With a linear curve and a total of 720, t going from 0.25
    // to 0.26 adds 7.2 degrees.
    const Quaternion next =
        Quat::FromToRotation(axis, toward) * Quat::AngleAxis(c * totalAngleRotate - previousAngle, axis) * current;
    body->MoveRotation(Quat::Normalize(next));
    body->SetAngularVelocity(Vector3(0.f));
    previousAngle = c * totalAngleRotate;
    if (time > moveTime) {
        targetControlled = false;
        body->SetAngularDrag(previousAngularDrag);
    }
}

Vector3 RotateTriggerRoll::Axis(const Quaternion& r) const { return r * Vec3::forward; }
Vector3 RotateTriggerRoll::PushDirection() const { return transform().rotation() * Vec3::right; }
float RotateTriggerRoll::CurrentAngle(const Rigidbody& body) const { return Quat::EulerAngles(body.rotation()).z; }

Vector3 RotateTriggerYaw::Axis(const Quaternion& r) const { return r * Vec3::up; }
Vector3 RotateTriggerYaw::PushDirection() const { return transform().rotation() * Vec3::forward; }
float RotateTriggerYaw::CurrentAngle(const Rigidbody& body) const {
    const Vector3 forward = body.rotation() * Vec3::forward, v = body.velocity();
    // A body at rest has no direction of travel to measure against.
    if (glm::length(v) < 1e-6f) return 0;
    return Vec3::Angle(forward, v);
}
