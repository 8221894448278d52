#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Collision.hpp"
#include "game/character/RagdollController.hpp"

class ICollisionEventHandler;

// Sits on each muscle body and hands its collisions with anything but another muscle to the
// ragdoll's handler.
class MuscleCollsionCallback : public eng::Behaviour {
public:
    eng::Ref<eng::Behaviour> handler;  // implements ICollisionEventHandler
    eng::Ref<RagdollController> ragdollController;
    int muscleIndex = -1;

    // The muscle record in the controller, or null.
    MuscleLite* muscle() const;
    void OnCollisionEnter(const eng::Collision& collision) override;
};
