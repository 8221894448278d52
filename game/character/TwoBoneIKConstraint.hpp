#pragma once
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Types.hpp"
#include "game/character/IKConstraint.hpp"

namespace IK {

// Bends a three-bone limb (upper arm, forearm, hand) so the hand reaches a target, the elbow
// turned toward an optional hint.
class TwoBoneIKConstraint : public IKConstraint {
public:
    eng::Ref<eng::Transform> root, mid, tip;
    eng::Ref<eng::Transform> target;
    eng::Ref<eng::Transform> hint;
    float hintWeight = 1;
    float k_SqrEpsilon = 1e-8f;

    void UpdateIK(float w) override;

    static void SolveTwoBoneIK(eng::Transform& root, eng::Transform& mid, eng::Transform& tip, eng::Transform& target,
                               eng::Transform* hint, float posWeight, float rotWeight, float hintWeight,
                               float limbLength0, float limbLength1);
    // Interior angle, in radians, opposite the side aLen of a triangle with the other sides aLen1 and aLen2.
    static float TriangleAngle(float aLen, float aLen1, float aLen2);
    static eng::Quaternion FromToRotation(eng::Vector3 from, eng::Vector3 to);
};

}  // namespace IK
