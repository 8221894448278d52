/*
 * Finds a car's interactable by a fixed child position, so the order of the car's children must
 * not change, and measures vectors.
 */
#include "game/foundation/GameUtility.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "game/foundation/CarInteractable.hpp"
#include "game/foundation/KVD_CarController.hpp"

CarInteractable* GameUtility::GetCarInteractable(const KVD_CarController& car) {
    eng::Transform* child = car.transform().GetChild(carInteractableChildIndex);
    auto* interactable = child ? child->sceneObject().GetComponent<CarInteractable>() : nullptr;
    if (!interactable) eng::LogError("Car " + car.sceneObject().name + " has no interactable on child 4");
    // May be null after the error is logged, so callers must check it.
    return interactable;
}

// Only the length is handed back; the vector is a copy.
void GameUtility::NormalizeWithLength(eng::Vector3 vector, float& length) { length = glm::length(vector); }
