/*
 * Reports a win when the player's car enters the volume.
 */
#include "game/modes/TrackFinishLine.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void TrackFinishLine::OnTriggerEnter(eng::Collider& other) {
    eng::Rigidbody* body = other.attachedRigidbody();
    // With a rigidbody the car is looked for on the body's own object, otherwise upward from the
    // collider.
    KVD_CarController* car = body ? body->sceneObject().GetComponent<KVD_CarController>()
                                  : other.sceneObject().GetComponentInParent<KVD_CarController>();
    // Rivals and cars that can't be controlled yet pass without effect.
    if (!car || car->isAI || !car->canControl) return;
    TrackLevelGlobalEvent::NotifyEventWin();
}
