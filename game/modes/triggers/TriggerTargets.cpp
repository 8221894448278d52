/*
 * Turns a collider into the body or car behind it by tag first and component second, giving null
 * as soon as one link is missing.
 */
#include "game/modes/triggers/TriggerTargets.hpp"

#include "engine/anim/HumanBodyBones.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/character/MuscleCollsionCallback.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace TriggerTargets {

eng::Rigidbody* VehicleBodyOf(eng::Collider& other) {
    return other.CompareTag("Vehicle") ? other.attachedRigidbody() : nullptr;
}

KVD_CarController* CarOf(eng::Collider& other) {
    eng::Rigidbody* body = VehicleBodyOf(other);
    return body ? body->GetComponent<KVD_CarController>() : nullptr;
}

eng::Rigidbody* RootMuscleBodyOf(eng::Collider& other) {
    if (!other.CompareTag("Muscle")) return nullptr;
    eng::Rigidbody* body = other.attachedRigidbody();
    if (!body) return nullptr;
    auto* callback = body->GetComponent<MuscleCollsionCallback>();
    MuscleLite* muscle = callback ? callback->muscle() : nullptr;
    // A ragdoll has many muscles; accepting only the hips gives it one body to stand for it, so an
    // arm or leg entering first does not count.
    return muscle && muscle->boneType == eng::HumanBodyBones::Hips ? body : nullptr;
}

}  // namespace TriggerTargets
