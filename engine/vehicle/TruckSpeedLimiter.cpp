#include "engine/vehicle/TruckSpeedLimiter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/WheelCollider.hpp"
#include "engine/vehicle/TruckVehicle.hpp"

namespace eng {

void TruckSpeedLimiter::Initialize(TruckVehicle& vehicle) { vehicle_ = &vehicle; }

void TruckSpeedLimiter::FixedUpdate() {
    auto* v = vehicle_.Get();
    if (!v) return;
    float over = std::abs(v->speed) - speedLimit;
    if (over < -3) return;
    float ease = std::clamp(-over / 3.f, 0.f, 1.f);
    float brake = over > 0 ? std::min(1.f, over / 3.f) * v->maxBrakeTorque : 0.f;
    for (auto& ref : v->wheels)
        if (auto* w = ref.Get()) {
            // Only the drive that pushes the way the truck goes is eased; braking by reverse stays.
            if (w->motorTorque * v->speed > 0) w->motorTorque *= ease;
            w->brakeTorque = std::max(w->brakeTorque, brake);
        }
}

}  // namespace eng
