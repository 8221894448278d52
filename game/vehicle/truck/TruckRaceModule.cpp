/*
 * Rights a leaning truck and limits its speed in the air on each physics step. RightingTorque
 * measures the lean and asks the virtual Rights whether to act, so a subclass changes the
 * condition while the torque and the speed limit stay shared.
 */
#include "game/vehicle/truck/TruckRaceModule.hpp"

#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/vehicle/TruckVehicle.hpp"

void TruckRaceModule::Initialize(eng::TruckVehicle& vehicle) {
    vehicle_ = &vehicle;
    for (size_t i = 0; i < 4; ++i) wheels[i] = vehicle.wheels[i];
}

bool TruckRaceModule::Grounded(int wheel) const {
    auto* w = wheels[size_t(wheel)].Get();
    return w && w->isGrounded();
}

bool TruckRaceModule::Rights(bool falling, float tilt) const {
    bool allDown = Grounded(0) && Grounded(1) && Grounded(2) && Grounded(3);
    return falling && tilt < 50 && !allDown;
}

bool ModuleBalanceTruck::Rights(bool falling, float tilt) const {
    bool anyDown = Grounded(0) || Grounded(1) || Grounded(2) || Grounded(3);
    bool pairDown = (Grounded(0) && Grounded(1)) || (Grounded(2) && Grounded(3));
    // With no wheel down pairDown is false as well, so the second case comes down to falling with
    // a tilt under 20 degrees.
    return anyDown || (!pairDown && falling && tilt < 20);
}

eng::Vector3 TruckRaceModule::RightingTorque() {
    auto* v = vehicle_.Get();
    auto* body = v ? v->rb.Get() : nullptr;
    if (!body) return eng::Vector3(0.f);
    TruckLean lean = TruckLean::Of(v->transform(), forceTorque);
    // Stored before the Rights test, so upVehicle stays current even on steps without torque.
    upVehicle = lean.up;
    if (!Rights(body->velocity().y < 0, lean.tilt)) return eng::Vector3(0.f);
    return lean.forward * (lean.leansRight ? lean.t1 : -lean.t1) + lean.right * (lean.leansUp ? lean.t2 : -lean.t2);
}

void TruckRaceModule::FixedUpdate() {
    auto* v = vehicle_.Get();
    auto* body = v ? v->rb.Get() : nullptr;
    if (!body) return;
    eng::Vector3 torque = RightingTorque();
    if (eng::Vec3::SqrMagnitude(torque) > 0) body->AddTorque(torque);
    bool frontDown = Grounded(0) && Grounded(1), rearDown = Grounded(2) && Grounded(3);
    eng::Vector3 vel = body->velocity();
    float speed = eng::Vec3::Magnitude(vel);
    // Scaling keeps the direction: 40 m/s with a limit of 30 is multiplied by 0.75. Both wheels of
    // one axle on the ground lift the limit; one wheel on each axle does not.
    if (speed > maxSpeedInAir && !frontDown && !rearDown) body->SetVelocity(vel * (maxSpeedInAir / speed));
}
