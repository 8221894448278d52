#pragma once
// Floating cars and trigger boxes for the level trigger tests.
#include <initializer_list>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace triggertest {

// A car body without wheels that floats (no gravity, no drag) at `velocity`, with one "Vehicle"
// collider per z offset (a car's shell is several colliders). Out of control, so its physics step
// leaves the body alone (a car in control sets its own drag).
inline KVD_CarController* Car(const std::string& name, eng::Vector3 position, eng::Vector3 velocity,
                              std::initializer_list<float> colliderZ = {0.f}) {
    auto* o = eng::SceneObject::Create(name);
    o->SetActive(false);
    o->transform().SetPosition(position);
    auto* body = o->AddComponent<eng::Rigidbody>();
    body->SetMass(1300);
    body->SetUseGravity(false);
    int i = 0;
    for (float z : colliderZ) {
        auto* part = eng::SceneObject::Create(name + " shell " + std::to_string(i++), &o->transform());
        part->tag = "Vehicle";
        part->transform().SetLocalPosition({0, 0, z});
        part->AddComponent<eng::BoxCollider>()->SetSize({1.8f, 1.f, 1.5f});
    }
    auto* car = o->AddComponent<KVD_CarController>();
    car->gravityScale = 0;
    car->canControl = false;
    o->SetActive(true);
    body->SetDrag(0);  // the car's creation gives the body its own
    body->SetVelocity(velocity);
    return car;
}

// A trigger box with the behaviour T on it.
template <class T>
T* Volume(eng::Vector3 position, eng::Vector3 size, eng::Transform* parent = nullptr) {
    auto* o = eng::SceneObject::Create("Volume", parent);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<eng::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return o->AddComponent<T>();
}

inline float Speed(KVD_CarController* car) { return glm::length(car->rigid->velocity()); }

// A fresh runtime and hub for each test.
class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() { TrackLevelGlobalEvent::ResetStatics(); }
    ~TriggerTest() override { TrackLevelGlobalEvent::ResetStatics(); }
    eng::test::Runtime rt;
};

}  // namespace triggertest
