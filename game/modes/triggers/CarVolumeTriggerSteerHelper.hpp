#pragma once
#include "game/modes/triggers/CarVolumeCarSwitch.hpp"
#include "game/vehicle/KVD_CarController.hpp"

// Inside it a car's steering helper is on or off as `active` says.
class CarVolumeTriggerSteerHelper : public CarVolumeCarSwitch {
public:
    CarVolumeTriggerSteerHelper() : CarVolumeCarSwitch(false) {}

protected:
    bool& Switch(KVD_CarController& car) const override { return car.steeringHelper; }
};
