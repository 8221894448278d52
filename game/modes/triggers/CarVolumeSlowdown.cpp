#include "game/modes/triggers/CarVolumeSlowdown.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"

void CarVolumeSlowdown::Awake() {
    if (auto* box = GetComponent<eng::BoxCollider>()) boxHalfSizeZ = box->size().z * 0.5f;
}

void CarVolumeSlowdown::OnTriggerEnter(eng::Collider& other) {
    eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other);
    // A car's later colliders would take the entry speed again, already lowered.
    if (!body || !inside_.Enter(*body)) return;
    rigidbody = body;
    enterSpeed = eng::Vec3::Magnitude(body->velocity());
}

void CarVolumeSlowdown::OnTriggerStay(eng::Collider& other) {
    eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other);
    // Only the car that entered last, and only while it is inside: a car that has left is free.
    if (!body || body != rigidbody.Get()) return;
    const float z = transform().InverseTransformPoint(body->position()).z;
    const float cap = CapAt(z);
    const eng::Vector3 v = body->velocity();
    const float speed = eng::Vec3::Magnitude(v);
    if (speed > cap && speed > 0) body->SetVelocity(v * (cap / speed));
}

void CarVolumeSlowdown::OnTriggerExit(eng::Collider& other) {
    eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other);
    if (body) inside_.Exit(*body);
}

float CarVolumeSlowdown::CapAt(float localZ) const {
    const float t = boxHalfSizeZ > 0 ? std::clamp((boxHalfSizeZ + localZ) / (2 * boxHalfSizeZ), 0.f, 1.f) : 0.f;
    return enterSpeed + (maxSpeed - enterSpeed) * std::clamp(evaluateCurve.Evaluate(t), 0.f, 1.f);
}
