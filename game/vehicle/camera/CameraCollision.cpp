/*
 * Moves the camera pivot between its rest place and the nearest overlapping wall. The trigger
 * callbacks maintain the set of overlapping colliders, and ExecuteOverlap casts against that set
 * alone. SetLocalPositionAndRotation has to run first, since it supplies both the rest place and
 * the ray's reach.
 */
#include "game/vehicle/camera/CameraCollision.hpp"

#include <algorithm>

#include "engine/core/Transform.hpp"
#include "engine/math/Ray.hpp"
#include "engine/math/Vector.hpp"

// The overlapping set is physical truth: a reset only forgets a pending exit, so a reset inside a
// wall trigger keeps the anti-clip working and a later exit can never count below zero.
void CameraCollision::ResetState() {
    Prune();
    triggerExit = false;
}

void CameraCollision::Prune() {
    // Drops colliders that no longer exist, so the count stays right even if no exit arrived for
    // them.
    std::erase_if(overlaps_, [](const eng::Ref<eng::Collider>& c) { return !c.Get(); });
    isOverlap = static_cast<int>(overlaps_.size());
}

void CameraCollision::SetLocalPositionAndRotation(eng::Vector3 position, eng::Quaternion rotation) {
    localPosition = position;
    raycastLength = eng::Vec3::Magnitude(position);
    transform().SetLocalPosition(position);
    transform().SetLocalRotation(rotation);
}

void CameraCollision::ExecuteOverlap(eng::Vector3 targetPosition) {
    Prune();
    eng::Vector3 delta = transform().position() - targetPosition;
    float len = eng::Vec3::Magnitude(delta);
    // With the pivot on the followed point there is no direction to divide out; the loop then
    // casts nothing and the pivot returns to rest.
    eng::Vector3 dir = len < 0.00001f ? eng::Vector3(0) : delta / len;
    float best = raycastLength;
    bool hit = false;
    eng::RaycastHit info;
    eng::Ray ray(targetPosition, dir);
    for (auto& ref : overlaps_) {
        auto* c = ref.Get();
        eng::RaycastHit h;
        // Passing best as the reach shortens the ray after each hit: after hits at 3 and then 2, a
        // wall at 2.5 is out of range.
        if (c && len >= 0.00001f && c->Raycast(ray, h, best)) {
            best = h.distance;
            info = h;
            hit = true;
        }
    }
    if (hit)
        transform().SetPosition(info.point - dir * offset);
    else
        transform().SetLocalPosition(localPosition);
    triggerExit = false;
}

void CameraCollision::OnTriggerEnter(eng::Collider& other) {
    eng::Ref<eng::Collider> ref(&other);
    overlapCollider = ref;
    // Stored once per collider, because an exit erases a single entry.
    if (std::find(overlaps_.begin(), overlaps_.end(), ref) == overlaps_.end()) overlaps_.push_back(ref);
    Prune();
}

void CameraCollision::OnTriggerExit(eng::Collider& other) {
    eng::Ref<eng::Collider> ref(&other);
    auto it = std::find(overlaps_.begin(), overlaps_.end(), ref);
    if (it == overlaps_.end()) return;
    overlaps_.erase(it);
    Prune();
    if (isOverlap == 0) triggerExit = true;
}
