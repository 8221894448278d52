#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Collider;
class Transform;
}  // namespace eng

// The landing rectangle of a spin jump: `width` x `height` in the object's local x-z plane, centred on
// it, its up the landing normal; `againstCollider`, when set, is the real surface to land on.
class SpinningDropPlane : public eng::Behaviour {
public:
    eng::Ref<eng::Collider> againstCollider;
    float width = 10, height = 10;

    bool CheckDropPoint(eng::Vector3 worldPoint) const;
    eng::Transform& GetTargetTransf() { return transform(); }
};
