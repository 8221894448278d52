#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody.hpp"

// The Ramp finish: a car or the character's ragdoll reaching it completes the level. Ramp levels
// have no AI cars, so whatever body arrives wins.
class RampModeCompleteTrigger : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> cameraPoint;  // where the win camera stands
    float lookDuration = 3;
    eng::Ref<eng::Rigidbody> lookAtTarget;  // the body that entered

    void OnTriggerEnter(eng::Collider& other) override;
};
