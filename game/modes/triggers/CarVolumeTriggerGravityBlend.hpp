#pragma once
#include "game/modes/triggers/CarVolumeCarSwitch.hpp"
#include "game/vehicle/KVD_CarController.hpp"

// Inside it a car's own gravity blends toward the road (or stops blending) as `active` says.
class CarVolumeTriggerGravityBlend : public CarVolumeCarSwitch {
public:
    CarVolumeTriggerGravityBlend() : CarVolumeCarSwitch(true) {}

protected:
    bool& Switch(KVD_CarController& car) const override { return car.gravityBlending; }
};
