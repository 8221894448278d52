#include "game/vehicle/camera/CameraCollision.hpp"

#include "engine/core/Transform.hpp"
#include "engine/math/Ray.hpp"
#include "engine/physics/RaycastHit.hpp"

void CameraCollision::ResetState() {
    isOverlap = 0;
    triggerExit = false;
}

void CameraCollision::SetLocalPositionAndRotation(eng::Vector3 position, eng::Quaternion rotation) {
    localPosition = position;
    raycastLength = glm::length(position);
    transform().SetLocalPosition(position);
    transform().SetLocalRotation(rotation);
}

void CameraCollision::ExecuteOverlap(eng::Vector3 targetPosition) {
    eng::Vector3 d = transform().position() - targetPosition;
    float len = glm::length(d);
    eng::Vector3 dir = len > 1e-5f ? d / len : eng::Vector3(0.f);
    eng::RaycastHit hit;
    eng::Collider* wall = overlapCollider.Get();
    if (wall && wall->Raycast(eng::Ray(targetPosition, dir), hit, raycastLength))
        transform().SetPosition(hit.point - dir * offset);
    else
        transform().SetLocalPosition(localPosition);
    triggerExit = false;
}

void CameraCollision::OnTriggerEnter(eng::Collider& other) {
    ++isOverlap;
    overlapCollider = &other;
}

void CameraCollision::OnTriggerExit(eng::Collider&) {
    if (isOverlap > 0) --isOverlap;
    triggerExit = true;
}
