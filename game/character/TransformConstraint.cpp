/*
 * Moves a bone toward its target by weight * w, starting from the pose it has at the call.
 */
#include "game/character/TransformConstraint.hpp"

#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"

namespace IK {

void TransformConstraint::UpdateIK(float w) {
    eng::Transform* bone = constrainedObject.Get();
    eng::Transform* goal = target.Get();
    if (!bone || !goal) return;
    // Repeated calls add up: at 0.5, two calls with no pose reset between them cover three
    // quarters of the way.
    if (applyPosition)
        bone->SetPosition(eng::Vec3::Lerp(bone->position(), goal->position(), eng::Mathf::Clamp01(weight * w)));
    if (applyRotation) bone->SetRotation(eng::Quat::SlerpUnclamped(bone->rotation(), goal->rotation(), weight * w));
}

}  // namespace IK
