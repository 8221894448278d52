/*
 * Overrides a boolean of the car on entry and restores it on exit, with the old value held in the
 * car's own entry so that cars inside together don't mix.
 */
#include "game/modes/triggers/CarVolumeCarSwitch.hpp"

#include "engine/physics/Collider.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void CarVolumeCarSwitch::OnTriggerEnter(eng::Collider& other) {
    KVD_CarController* car = TriggerTargets::CarOf(other);
    if (!car) return;
    auto* entry = inside_.Enter(*other.attachedRigidbody());
    if (!entry) return;
    // This is a reference into the car, so the old value must be saved before it is overwritten.
    bool& value = Switch(*car);
    entry->stored = storedValue = value;
    value = active;
}

void CarVolumeCarSwitch::OnTriggerExit(eng::Collider& other) {
    KVD_CarController* car = TriggerTargets::CarOf(other);
    if (!car) return;
    if (auto left = inside_.Exit(*other.attachedRigidbody())) Switch(*car) = left->stored;
}
