#pragma once
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "game/character/IKConstraint.hpp"

namespace IK {

// Pulls a bone's world position and rotation onto a target.
class TransformConstraint : public IKConstraint {
public:
    bool applyPosition = true;
    bool applyRotation = true;
    eng::Ref<eng::Transform> constrainedObject;
    eng::Ref<eng::Transform> target;

    // Position moves at most fully onto the target; rotation may overshoot when weight * w > 1.
    void UpdateIK(float w) override;
};

}  // namespace IK
