/*
 * Accepts a vehicle body first, then a ragdoll's hips, and stores it before the win event so that
 * listeners find the target already set.
 */
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"

#include "engine/physics/Collider.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"

void RampModeCompleteTrigger::OnTriggerEnter(eng::Collider& other) {
    eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other);
    if (!body) body = TriggerTargets::RootMuscleBodyOf(other);
    if (!body) return;
    lookAtTarget = body;
    TrackLevelGlobalEvent::NotifyEventWin();
}
