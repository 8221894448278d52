#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"

// Hides its object as soon as it is created (objects visible while a scene is authored).
class DeactivateOnAwake : public eng::Behaviour {
public:
    void Awake() override { sceneObject().SetActive(false); }
};
