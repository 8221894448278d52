/*
 * Builds a car for tests that need just a moving body, with a mass, a box collider and a
 * controller but no wheels.
 */
#pragma once
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace vehicle_test {

// A wheel-less car body that floats (no gravity, no drag), moving at `velocity`.
inline KVD_CarController* FloatingCar(const std::string& name, eng::Vector3 position, eng::Vector3 velocity = {0, 0, 0}) {
    auto* o = eng::SceneObject::Create(name);
    o->tag = "Vehicle";
    o->transform().SetPosition(position);
    auto* body = o->AddComponent<eng::Rigidbody>();
    body->SetMass(1300);
    body->SetUseGravity(false);
    auto* box = o->AddComponent<eng::BoxCollider>();
    box->SetSize({1.8f, 1.2f, 4.f});
    auto* car = o->AddComponent<KVD_CarController>();
    // The body's own gravity is already off; this removes the controller's share as well, so the
    // given velocity is not bent downwards.
    car->gravityScale = 0;
    body->SetDrag(0);
    body->SetVelocity(velocity);
    return car;
}

}  // namespace vehicle_test
