/*
 * Polls the truck once per frame: a downward ray decides whether it is airborne and feeds airTime,
 * while the body's speed feeds a countdown. When either passes its limit, the matching
 * TrackLevelGlobalEvent flag is set before its notification goes out.
 */
#include "game/vehicle/truck/NewTruckController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"

void NewTruckController::Start() {
    if (!rb) rb = GetComponent<eng::Rigidbody>();
}

// The truck's own colliders and trigger volumes are not ground.
bool NewTruckController::GroundBelow() const {
    auto* own = rb.Get();
    auto hits = eng::Physics::RaycastAll(transform().position(), eng::Vector3(0, -1, 0), maxDistance,
                                         eng::LayerMask::DefaultRaycastLayers(), eng::QueryTriggerInteraction::Ignore);
    for (auto& hit : hits)
        if (!own || hit.rigidbody.Get() != own) return true;
    return false;
}

void NewTruckController::Update() {
    float dt = eng::Time::deltaTime();
    isAirborne = !GroundBelow();
    if (isAirborne) {
        airTime += dt;
    } else if (airTime > 2.5f) {
        TrackLevelGlobalEvent::canInAir = true;
        TrackLevelGlobalEvent::NotifyAirborne();
        // Landings that do not score leave airTime alone, so hops of 1.5 s and 1.2 s add up to 2.7
        // and the second landing scores.
        airTime = 0;
    }
    auto* body = rb.Get();
    if (body && eng::Vec3::Magnitude(body->velocity()) >= speedArchive) {
        // Slower frames pause the countdown without refilling it: 3 s fast, a slow spell and 1 s
        // fast use up the first 4.
        timeHighSpeedRemaining -= dt;
        if (timeHighSpeedRemaining <= 0) {
            TrackLevelGlobalEvent::canHighSpeed = true;
            TrackLevelGlobalEvent::NotifyHighSpeed();
            timeHighSpeedRemaining = 3;
        }
    }
}
