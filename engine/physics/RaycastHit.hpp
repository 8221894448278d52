#pragma once
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

// What a ray or sweep hit. Handles stay safe to keep: they read null once the target is gone.
struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    int triangleIndex = -1;        // for triangle meshes
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;      // the collider's attached body, if any
    Ref<Transform> transform;      // the body's transform, else the collider's
};

}  // namespace eng
