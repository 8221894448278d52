#pragma once
#include "engine/core/Behaviour.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"

class KVD_CarController;

// A volume that sets one of the car's helper switches while the car is inside and gives each car
// its own value back when it leaves.
class CarVolumeCarSwitch : public eng::Behaviour {
public:
    bool active = false;
    bool storedValue = false;  // what the last car to enter had

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

protected:
    explicit CarVolumeCarSwitch(bool activeByDefault) : active(activeByDefault) {}
    virtual bool& Switch(KVD_CarController& car) const = 0;

private:
    BodiesInside<bool> inside_;
};
