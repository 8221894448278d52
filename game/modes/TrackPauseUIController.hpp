#pragma once
#include "engine/core/Event.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// The pause screen: the game stands still while it is up; continue (behind the "continue"
// interstitial) or home.
class TrackPauseUIController : public BaseUIController {
public:
    eng::Callback<> OnContinue;
    eng::Callback<> OnBackHome;

    void OnEnable() override;
    void OnDisable() override;
    void Continue();
    void BackHome();
};
