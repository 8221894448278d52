/*
 * Sends whatever falls onto the plane down one of three paths: AI respawn, the player's engine
 * death or the ragdoll's death. inside_ makes a car's several colliders count as one fall, and
 * OnTriggerExit must match each entry before the same car can fall again.
 */
#include "game/modes/triggers/FalloutPlane.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/character/MuscleCollsionCallback.hpp"
#include "game/character/RagdollController.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void FalloutPlane::OnTriggerEnter(eng::Collider& other) {
    if (KVD_CarController* car = TriggerTargets::CarOf(other)) {
        if (!inside_.Enter(*other.attachedRigidbody())) return;
        // An AI car stops here, so OnCarTrigger reports only the other cars.
        if (car->isAI) {
            car->RespawnAI();
            return;
        }
        eng::Log(car->sceneObject().name + " fell out of the track");
        // Until a play mode ties the car's engine death to the lose event, the fall still loses.
        const bool bound = static_cast<bool>(car->OnEngineDead);
        car->EngineDead();
        if (!bound) TrackLevelGlobalEvent::NotifyEventLose();
        OnCarTrigger.Invoke(*car);
        return;
    }
    if (eng::Rigidbody* muscle = TriggerTargets::RootMuscleBodyOf(other)) {
        auto* callback = muscle->GetComponent<MuscleCollsionCallback>();
        if (auto* ragdoll = callback ? callback->ragdollController.Get() : nullptr) {
            eng::Log("The ragdoll fell out of the track");
            ragdoll->Die();
        }
    }
}

void FalloutPlane::OnTriggerExit(eng::Collider& other) {
    if (eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other)) inside_.Exit(*body);
}
