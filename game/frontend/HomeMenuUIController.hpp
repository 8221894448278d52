#pragma once
#include "engine/core/Event.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// The home menu. Until its full set of buttons exists: Play and Garage.
class HomeMenuUIController : public BaseUIController {
public:
    eng::Callback<> OnPlay, OnEnterGarage, OnEnterCustomize;

    void PlayClicked();
    void GarageClicked();
};
