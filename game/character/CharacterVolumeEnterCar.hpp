#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/character/CarInteractable.hpp"

// On a car's enter-car trigger volume (tagged "EnterCar"): which car it belongs to.
class CharacterVolumeEnterCar : public eng::Behaviour {
public:
    eng::Ref<CarInteractable> carInteractable;
};
