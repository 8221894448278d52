#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"

class SpinningController;

// The volume before a spin jump: a car driving in gets the jump's spin.
class SpinningTrigger : public eng::Behaviour {
public:
    eng::Ref<SpinningController> spinningController;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    BodiesInside<bool> inside_;  // a car has several "Vehicle" colliders: one start per body
};
