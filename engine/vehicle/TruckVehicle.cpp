/*
 * Steps a truck with the physics: turns its inputs into motor torque, brake torque and steering on
 * up to four wheels, then steps its modules. Awake fills in references left unset, and the first
 * enable collects and initialises the modules. Drive sets the wheel torques afresh, so modules
 * that adjust them must run after it.
 */
#include "engine/vehicle/TruckVehicle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/vehicle/TruckModule.hpp"

namespace eng {

bool TruckVehicle::IsGrounded(int wheel) const {
    auto* w = wheel >= 0 && wheel < 4 ? wheels[size_t(wheel)].Get() : nullptr;
    return w && w->isGrounded();
}

Vector3 TruckVehicle::WheelLocalPosition(int wheel) const {
    auto* w = wheel >= 0 && wheel < 4 ? wheels[size_t(wheel)].Get() : nullptr;
    return w ? w->transform().localPosition() : Vector3(0.f);
}

std::vector<TruckModule*> TruckVehicle::Modules() {
    std::vector<TruckModule*> out;
    for (auto& w : wrappers_)
        if (auto* wrapper = w.Get())
            if (auto* m = wrapper->GetModule()) out.push_back(m);
    return out;
}

void TruckVehicle::Awake() {
    if (!rb) rb = GetComponent<Rigidbody>();
    if (!input) input = GetComponent<TruckInput>();
    // Only the first slot is tested: when it is unset, the wheels found overwrite the slots in
    // search order, which decides front and rear.
    if (!wheels[0]) {
        auto found = GetComponentsInChildren<WheelCollider>();
        for (size_t i = 0; i < 4 && i < found.size(); ++i) wheels[i] = found[i];
    }
}

// Modules are taken when the truck is first enabled, so wrappers added with it are all there.
void TruckVehicle::CollectModules() {
    if (collected_) return;
    collected_ = true;
    for (auto* w : GetComponents<TruckModuleWrapper>()) wrappers_.emplace_back(w);
    for (auto* m : Modules()) m->Initialize(*this);
}

void TruckVehicle::OnEnable() {
    CollectModules();
    for (auto* m : Modules()) m->Enable();
}

void TruckVehicle::OnDisable() {
    for (auto* m : Modules()) m->Disable();
}

void TruckVehicle::FixedUpdate() {
    Drive();
    for (auto* m : Modules()) m->FixedUpdate();
}

void TruckVehicle::Drive() {
    auto* body = rb.Get();
    if (!body) return;
    // Signed speed along the truck's forward axis: 10 m/s forwards reads 36, and rolling backwards
    // reads negative.
    speed = Vec3::Dot(body->velocity(), transform().forward()) * 3.6f;
    auto* in = input.Get();
    float throttle = in ? std::clamp(in->throttle, -1.f, 1.f) : 0.f;
    float steer = in ? std::clamp(in->steering, -1.f, 1.f) : 0.f;
    float brakes = in ? std::clamp(in->brakes, 0.f, 1.f) : 0.f;
    float hand = in ? std::clamp(in->handbrake, 0.f, 1.f) : 0.f;

    float dt = Time::fixedDeltaTime();
    if (steer != 0 || steerReturn) {
        float goal = steer * maxSteerAngle;
        float step = steerSpeed * maxSteerAngle * dt;
        // steerSpeed counts full locks per second: at 2, with a 30 degree maximum and a 0.02 s
        // step, the angle moves 1.2 degrees and never passes the goal.
        steerAngle = goal > steerAngle ? std::min(goal, steerAngle + step) : std::max(goal, steerAngle - step);
    }

    // The drive fades with the speed in its own direction, to nothing at the top speed.
    float top = throttle >= 0 ? maxSpeed : maxReverseSpeed;
    float along = throttle >= 0 ? speed : -speed;
    // At half the top speed half the torque is left. Rolling against the throttle makes along
    // negative, and the clamp then holds the fade at 1.
    float fade = top > 0 ? std::clamp(1.f - along / top, 0.f, 1.f) : 0.f;
    float motor = throttle * maxMotorTorque * fade;
    float brake = brakes * maxBrakeTorque;
    // The handbrake does not count here, so on the rear wheels it adds to the rolling brake.
    if (throttle == 0 && brakes == 0) brake = rollingBrakeTorque;
    for (int i = 0; i < 4; ++i) {
        auto* w = wheels[size_t(i)].Get();
        if (!w) continue;
        w->motorTorque = motor;
        w->brakeTorque = brake + (i >= kRear1 ? hand * handbrakeTorque : 0.f);
        if (i < kRear1) w->steerAngle = steerAngle;
    }
}

}  // namespace eng
