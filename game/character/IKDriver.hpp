#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/character/IKDriverAnimateProxy.hpp"
#include "game/character/TransformConstraint.hpp"
#include "game/character/TwoBoneIKConstraint.hpp"

namespace eng {
class Animator;
}

// Pulls the hips, the spine and both arms onto a car's target points while the character gets in;
// runs after the animation has posed the bones, with weights the enter clip animates on the proxy.
class IKDriver : public eng::Behaviour {
public:
    eng::Ref<IKDriverAnimateProxy> ikProxy;
    float weight = 1;
    eng::Ref<IK::TransformConstraint> hipConstraint;
    eng::Ref<IK::TwoBoneIKConstraint> leftArmConstraint;
    eng::Ref<IK::TwoBoneIKConstraint> rightArmConstraint;
    eng::Ref<IK::TransformConstraint> spineCloseDoorConstraint;
    eng::Ref<IK::TwoBoneIKConstraint> leftArmCloseDoorConstraint;

    // Creates the five constraint objects on the animator's humanoid bones, all with weight 0.
    void Initialize(eng::Animator& animator);
    void LateUpdate() override;
    // One pass of the constraints (what LateUpdate does).
    void Apply();
};
