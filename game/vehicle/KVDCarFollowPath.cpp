/*
 * Switches a car entering the trigger to path following: this volume's steering and lane settings
 * are copied to it, then FindClosestPoint is called on it.
 */
#include "game/vehicle/KVDCarFollowPath.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void KVDCarFollowPath::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Vehicle")) return;
    auto* body = other.attachedRigidbody();
    auto* car = body ? body->GetComponent<KVD_CarController>() : nullptr;
    if (!car) return;
    // With ignorePlayer set, only cars marked isAI are taken.
    if (ignorePlayer && !car->isAI) return;
    car->followPathSteeringSensitivity = steeringSensitivity;
    car->maxLateralOffset = maxLateralOffset;
    car->lateralOffsetSpeed = lateralOffsetSpeed;
    car->isFollowingPath = true;
    // The car keeps the lane it entered in.
    car->calculateLateralOffset = true;
    car->FindClosestPoint();
}
