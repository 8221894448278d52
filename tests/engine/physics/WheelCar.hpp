#pragma once
// The test car of the wheel tests: 1,500 kg, four wheels of radius 0.35 m on the default
// suspension (spring 35,000, damper 4,500), on a flat floor.
#include <cmath>

#include "engine/physics/WheelCollider.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng::test {

// A 1,500 kg car: a box body and four wheels; front wheels first.
struct Car {
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
    WheelCollider* fl() const { return wheels[0]; }
    WheelCollider* fr() const { return wheels[1]; }
    WheelCollider* rl() const { return wheels[2]; }
    WheelCollider* rr() const { return wheels[3]; }
    float Speed() const { return glm::length(body->velocity()); }
    float ForwardSpeed() const { return glm::dot(body->velocity(), body->transform().forward()); }
    void Motor(float front, float rear) {
        for (int i = 0; i < 4; ++i) wheels[i]->motorTorque = i < 2 ? front : rear;
    }
    void Brake(float torque) {
        for (auto* w : wheels) w->brakeTorque = torque;
    }
    void Steer(float degrees) {
        wheels[0]->steerAngle = wheels[1]->steerAngle = degrees;
    }
};

constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.2f;
constexpr float kWheelY = -0.3f;  // wheel centres below the body's origin

inline Car MakeCar(Vector3 position) {
    Car car;
    SceneObject* o = SceneObject::Create("Car");
    o->transform().SetPosition(position);
    SceneObject* shell = SceneObject::Create("Shell", &o->transform());
    shell->AddComponent<BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4.f));
    shell->tag = "Vehicle";
    car.body = o->AddComponent<Rigidbody>();
    car.body->SetMass(1500);
    car.body->SetCenterOfMass(Vector3(0, -0.2f, 0));
    const Vector3 spots[4] = {{-0.8f, kWheelY, 1.3f}, {0.8f, kWheelY, 1.3f}, {-0.8f, kWheelY, -1.3f}, {0.8f, kWheelY, -1.3f}};
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create(names[i], &o->transform());
        w->transform().SetLocalPosition(spots[i]);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = kRadius;
        wc->suspensionDistance = kTravel;
        wc->mass = 20;
        car.wheels[i] = wc;
    }
    return car;
}

// The height of the body's origin when every wheel sits at its target.
inline float RestHeight(float target = 0.5f) { return -kWheelY + target * kTravel + kRadius; }

struct Track {
    test::Runtime rt;
    Car car;
    explicit Track(Vector3 start = Vector3(0, 1.2f, 0), float floorHalfSize = 500) {
        Floor(floorHalfSize);
        car = MakeCar(start);
    }
    void Run(float seconds) { rt.Steps(static_cast<int>(std::lround(seconds / 0.02f))); }
    // Settled, then rolling straight ahead at speed with the wheels turning along.
    void Launch(float speed) {
        Run(1);
        car.body->SetVelocity(Vector3(0, 0, speed));
        for (auto* w : car.wheels) w->state().angularVelocity = speed / kRadius;
        rt.Step();
    }
};

}  // namespace eng::test
