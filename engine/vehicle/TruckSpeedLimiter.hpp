#pragma once
#include "engine/core/Ref.hpp"
#include "engine/vehicle/TruckModule.hpp"

namespace eng {

// Holds a truck at or below a speed: the drive eases off in the last 3 km/h before the limit and
// the brakes take what goes past it.
class TruckSpeedLimiter : public TruckModule {
public:
    float speedLimit = 1000;  // km/h

    void SetLimit(float kmh) { speedLimit = kmh; }
    void Initialize(TruckVehicle& vehicle) override;
    void FixedUpdate() override;

private:
    Ref<TruckVehicle> vehicle_;
};

class TruckSpeedLimiterWrapper : public TruckModuleWrapperOf<TruckSpeedLimiter> {};

}  // namespace eng
