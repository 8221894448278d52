#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/Collider.hpp"

// Keeps a camera pivot out of walls: while trigger colliders overlap the pivot, a ray from the
// followed point puts the pivot just in front of the nearest of them.
class CameraCollision : public eng::Behaviour {
public:
    float offset = 0.2f;  // kept in front of a hit
    int isOverlap = 0;    // trigger colliders overlapping the pivot now
    eng::Ref<eng::Collider> overlapCollider;  // the one that entered last
    bool triggerExit = false;                 // the last overlap just ended
    eng::Vector3 localPosition{0};            // rest local position
    float raycastLength = 0;

    void ResetState();
    void SetLocalPositionAndRotation(eng::Vector3 position, eng::Quaternion rotation);
    void ExecuteOverlap(eng::Vector3 targetPosition);

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    void Prune();
    std::vector<eng::Ref<eng::Collider>> overlaps_;
};
