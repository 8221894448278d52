/*
 * Turns a bot's sensor readings into truck inputs through a small state machine. Init looks up the
 * truck and the sensor; Enter then runs the old state's exit step before the new state's entry
 * step. While chasing, each physics step copies the sensor's throttle and steering to the truck.
 */
#include "game/modes/free/VehicleBotController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Vector.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/modes/free/Sensor.hpp"
#include "game/vehicle/truck/NewTruckController.hpp"

void VehicleBotController::Init() {
    state_ = States::Init;
    vehicleController = GetComponent<eng::TruckVehicle>();
    sensor = GetComponent<Sensor>();
}

// Only Chase has steps of its own; the other states keep whatever inputs were last fed.
void VehicleBotController::Enter(States next) {
    // Entering the current state again is ignored, so a repeated StartEngine does not rerun
    // ChaseEnter.
    if (next == state_) return;
    if (state_ == States::Chase) ChaseExit();
    state_ = next;
    if (state_ == States::Chase) ChaseEnter();
}

void VehicleBotController::FixedUpdate() {
    if (state_ == States::Chase) ChaseStep();
}

void VehicleBotController::ChaseEnter() {
    eng::Log("Enter Chasing");
    if (auto* v = vehicleController.Get())
        if (auto* in = v->input.Get()) in->automaticInput = false;
}

void VehicleBotController::ChaseStep() {
    auto* v = vehicleController.Get();
    auto* in = v ? v->input.Get() : nullptr;
    auto* s = sensor.Get();
    if (!in || !s) return;
    in->throttle = s->throttleMultiplier;
    // The input is a fraction of the truck's maximum angle: 17.5 degrees on a truck with a maximum
    // of 35 gives 0.5. A maximum of zero gives 0 instead of a division by zero.
    in->steering = v->maxSteerAngle > 0 ? s->targetSteerAngle / v->maxSteerAngle : 0.f;
}

void VehicleBotController::ChaseExit() {
    auto* v = vehicleController.Get();
    if (auto* in = v ? v->input.Get() : nullptr) {
        // ChaseStep no longer writes the inputs after this, so the last throttle and steering
        // would otherwise stay in force.
        in->throttle = 0;
        in->steering = 0;
    }
}

void VehicleBotController::ChaseTarget(eng::Vector3 point) {
    auto* v = vehicleController.Get();
    auto* in = v ? v->input.Get() : nullptr;
    if (!in || v->maxSteerAngle <= 0) return;
    eng::Vector3 local = transform().InverseTransformPoint(point);
    in->steering = eng::Mathf::Clamp01(eng::Vec3::SignedAngle(eng::Vector3(0, 0, 1), local, eng::Vector3(0, 1, 0)) /
                                       v->maxSteerAngle);
}

void VehicleBotController::SetTarget(NewTruckController* player) { target = player; }
