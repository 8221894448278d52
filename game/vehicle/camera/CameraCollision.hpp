#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/Collider.hpp"

// Keeps a camera pivot out of walls: while trigger colliders overlap the pivot, a ray from the
// followed point toward the pivot puts it in front of the wall.
class CameraCollision : public eng::Behaviour {
public:
    float offset = 0.2f;
    int isOverlap = 0;
    eng::Ref<eng::Collider> overlapCollider;
    bool triggerExit = false;
    eng::Vector3 localPosition{0.f};
    float raycastLength = 0;

    void ResetState();
    void SetLocalPositionAndRotation(eng::Vector3 position, eng::Quaternion rotation);
    void ExecuteOverlap(eng::Vector3 targetPosition);

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};
