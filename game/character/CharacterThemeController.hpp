#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

// The seasonal hat on a character model; hidden while the character sits in a car.
class CharacterThemeController : public eng::Behaviour {
public:
    eng::Ref<eng::SceneObject> christmasHat;
    void ActiveThemeChristmas(bool active) {
        if (auto* hat = christmasHat.Get()) hat->SetActive(active);
    }
};
