#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/character/CarInteractable.hpp"

// Minimal declaration of the character's link to cars until the car-entry code brings the real
// one: the cars in range and the enter-car signal the walking HUD binds.
class CarInteractor : public eng::Behaviour {
public:
    std::vector<eng::Ref<CarInteractable>> carInteractables;
    eng::Callback<bool> OnTriggerEnterCar;
    void EnterCar() {}
};
