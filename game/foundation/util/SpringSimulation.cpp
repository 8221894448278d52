/*
 * Steps a spring on the target's local position: AddVelocity feeds the velocity that LateUpdate
 * pulls back and damps.
 */
#include "game/foundation/util/SpringSimulation.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"

namespace {
constexpr float kStep = 0.02f;
}

void SpringSimulation::LateUpdate() {
    eng::Transform* t = target.Get();
    if (!t) return;
    eng::Vector3 p = t->localPosition();
    // With drag 1 the velocity keeps 1 - 0.02 = 0.98 per call; the clamp stops a large drag from
    // reversing it.
    velocity = (velocity - k * p / m * kStep) * std::clamp(1 - drag * kStep, 0.f, 1.f);
    t->SetLocalPosition(p + velocity * kStep);
    if (glm::dot(velocity, velocity) < 0.1f) shouldUpdate = false;
}

void SpringSimulation::AddVelocity(eng::Vector3 push) {
    velocity += transform().InverseTransformDirection(push) * mul;
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", velocity.x, velocity.y, velocity.z);
    eng::Log(buf);
}
