/*
 * Looks for the track below a marker with a ray along the marker's own down, and turns markers by
 * a set angle.
 */
#include "game/vehicle/waypoints/Waypoint.hpp"

#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"

eng::Collider* Waypoint::GetColliderTrack() const {
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(transform().position(), -transform().up(), hit, 100.f, trackLayerMask.value)) return nullptr;
    return hit.collider.Get();
}

// Adds to the current angles, so repeated calls go on turning it.
void Waypoint::AddRotaion() { transform().SetEulerAngles(transform().eulerAngles() + addRotation); }
