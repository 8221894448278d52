#pragma once
#include "engine/math/Types.hpp"
#include "engine/render/Renderer.hpp"

class KVD_CarController;
class CarInteractable;

struct GameUtility {
    // Car templates keep the interaction component on child number 4 (zero-based) of the car.
    static constexpr int carInteractableChildIndex = 4;

    // Null (with an error line) when the car has no such child or it holds no interactable.
    static CarInteractable* GetCarInteractable(const KVD_CarController& car);
    // Writes the vector's length; the vector itself is taken by value and left as it is.
    static void NormalizeWithLength(eng::Vector3 vector, float& length);
    // For children 1 to n-1 of the object's first child (a character's body parts), sets how
    // their renderers cast and receive shadows.
    static void SetShadowPerson(eng::SceneObject& person, eng::ShadowCastingMode castMode, bool receiveShadows);
};
