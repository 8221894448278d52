#pragma once
// A bare car for the vehicle tests: a 1,300 kg body on four wheels, no content needed.
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "tests/support/TestRuntime.hpp"

namespace vehicletest {

// A one-second steady tone under `name`, made once per runtime.
inline eng::AudioClip* ToneClip(const char* name) {
    if (auto* c = eng::Resources::Load<eng::AudioClip>(name)) return c;
    auto clip = eng::AudioClip::Create(name, 22050, 1, 22050);
    std::vector<float> pcm(22050, 0.1f);
    clip->SetData(pcm, 0);
    return static_cast<eng::AudioClip*>(eng::Runtime::Current().resources().Add(name, std::move(clip)));
}

inline eng::SceneObject* Ground(float size = 400, eng::PhysicMaterialRef material = nullptr) {
    auto* o = eng::SceneObject::Create("Ground");
    o->transform().SetPosition({0, -0.5f, 0});
    auto* box = o->AddComponent<eng::BoxCollider>();
    box->SetSize({size, 1, size});
    box->SetSharedMaterial(std::move(material));
    return o;
}

// The car's root, wheels in the order FL, FR, RL, RR. `active` false builds it as a template would
// be, so a test can set fields before the creation step.
inline KVD_CarController* MakeCar(eng::Vector3 at = {0, 0.55f, 0}, bool active = true) {
    auto* o = eng::SceneObject::Create("Car");
    o->SetActive(false);  // the wheels find the car in their creation step
    o->transform().SetPosition(at);
    auto* shell = eng::SceneObject::Create("Shell", &o->transform());
    shell->tag = "Vehicle";
    shell->AddComponent<eng::BoxCollider>()->SetSize({1.8f, 0.5f, 4.f});
    auto* body = o->AddComponent<eng::Rigidbody>();
    body->SetMass(1300);
    auto* com = eng::SceneObject::Create("COM", &o->transform());
    com->transform().SetLocalPosition({0, -0.2f, 0});
    const eng::Vector3 spots[4] = {{-0.8f, -0.1f, 1.3f}, {0.8f, -0.1f, 1.3f}, {-0.8f, -0.1f, -1.3f}, {0.8f, -0.1f, -1.3f}};
    KVD_WheelCollider* wheels[4];
    for (int i = 0; i < 4; ++i) {
        auto* w = eng::SceneObject::Create("Wheel", &o->transform());
        w->transform().SetLocalPosition(spots[i]);
        auto* c = w->AddComponent<eng::WheelCollider>();
        c->radius = 0.34f;
        wheels[i] = w->AddComponent<KVD_WheelCollider>();
    }
    auto* car = o->AddComponent<KVD_CarController>();
    car->FrontLeftWheelCollider = wheels[0];
    car->FrontRightWheelCollider = wheels[1];
    car->RearLeftWheelCollider = wheels[2];
    car->RearRightWheelCollider = wheels[3];
    car->COM = &com->transform();
    if (active) o->SetActive(true);
    return car;
}

inline void Frames(eng::test::Runtime& rt, int n, KVD_CarController* car = nullptr, float gas = -1) {
    for (int i = 0; i < n; ++i) {
        if (car && gas >= 0) car->gasInput = gas;
        rt.Step(0.02);
    }
}

}  // namespace vehicletest
