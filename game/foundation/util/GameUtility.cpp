/*
 * Static helpers that rely on a fixed child order in the car and character hierarchies, plus a
 * vector length helper.
 */
#include "game/foundation/util/GameUtility.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "game/character/CarInteractable.hpp"
#include "game/vehicle/KVD_CarController.hpp"

CarInteractable* GameUtility::GetCarInteractable(const KVD_CarController& car) {
    eng::Transform* child = car.transform().GetChild(carInteractableChildIndex);
    // A missing child and a child without the component both end as null and share the error
    // below.
    auto* interactable = child ? child->sceneObject().GetComponent<CarInteractable>() : nullptr;
    // The text spells out the child number, so it must change along with the index constant.
    if (!interactable) eng::LogError("Car " + car.sceneObject().name + " has no interactable on child 4");
    return interactable;
}

void GameUtility::SetShadowPerson(eng::SceneObject& person, eng::ShadowCastingMode castMode, bool receiveShadows) {
    // A person without children is left unchanged, since there is no body to fetch.
    if (person.transform().childCount() == 0) return;
    eng::Transform* body = person.transform().GetChild(0);
    // Starts at 1, so the body's first child keeps its settings: of three children, numbers 1 and
    // 2 are changed.
    for (int i = 1; i < body->childCount(); ++i)
        for (auto* renderer : body->GetChild(i)->sceneObject().GetComponents<eng::Renderer>()) {
            renderer->shadowCastingMode = castMode;
            renderer->receiveShadows = receiveShadows;
        }
}

void GameUtility::NormalizeWithLength(eng::Vector3 vector, float& length) { length = glm::length(vector); }
