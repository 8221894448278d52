#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"

class KVD_CarController;

// Below the track: an AI car falling onto it respawns, the player's car dies (the level's lose
// path), a character's ragdoll dies.
class FalloutPlane : public eng::Behaviour {
public:
    eng::Callback<KVD_CarController&> OnCarTrigger;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    // A car reaches the plane with several colliders: it falls out once.
    BodiesInside<bool> inside_;
};
