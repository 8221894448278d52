#pragma once
// A 2,200 kg test truck on big wheels for the truck tests, and flat ground to drive it on.
#include <functional>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/vehicle/TruckVehicle.hpp"

namespace eng::test {

inline SceneObject* TruckGround(float halfSize = 400) {
    SceneObject* o = SceneObject::Create("Ground");
    o->transform().SetPosition({0, -0.5f, 0});
    o->AddComponent<BoxCollider>()->SetSize({halfSize * 2, 1, halfSize * 2});
    return o;
}

// Built inactive; `extra` adds what the test needs (module wrappers, providers) before it wakes.
inline TruckVehicle* MakeTruck(Vector3 position, const std::function<void(SceneObject&)>& extra = {},
                               Quaternion rotation = Quaternion(1, 0, 0, 0), bool activate = true) {
    SceneObject* o = SceneObject::Create("Truck");
    o->SetActive(false);
    o->transform().SetPositionAndRotation(position, rotation);
    SceneObject* shell = SceneObject::Create("Shell", &o->transform());
    shell->transform().SetLocalPosition({0, 0.8f, 0});
    shell->AddComponent<BoxCollider>()->SetSize({2.2f, 1.0f, 4.4f});
    shell->tag = "Vehicle";
    auto* body = o->AddComponent<Rigidbody>();
    body->SetMass(2200);
    body->SetCenterOfMass({0, -0.35f, 0});
    auto* input = o->AddComponent<TruckInput>();
    auto* truck = o->AddComponent<TruckVehicle>();
    truck->rb = body;
    truck->input = input;
    const Vector3 spots[4] = {{-1.3f, 0.35f, 1.5f}, {1.3f, 0.35f, 1.5f}, {-1.3f, 0.35f, -1.5f}, {1.3f, 0.35f, -1.5f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create("Wheel", &o->transform());
        w->transform().SetLocalPosition(spots[i]);
        auto* c = w->AddComponent<WheelCollider>();
        c->radius = 0.8f;
        c->mass = 60;
        c->suspensionDistance = 0.6f;
        c->suspensionSpring = JointSpring{30000, 3500, 0.5f};
        c->forwardFriction = WheelFrictionCurve{0.4f, 1.2f, 0.8f, 0.7f, 1.f};
        c->sidewaysFriction = WheelFrictionCurve{0.25f, 1.1f, 0.6f, 0.8f, 1.f};
        truck->wheels[size_t(i)] = c;
    }
    if (extra) extra(*o);
    o->SetActive(activate);
    return truck;
}

}  // namespace eng::test
