#pragma once
#include "engine/core/Event.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// The level intro's screen: its skip button.
class TrackIntroUIController : public BaseUIController {
public:
    eng::Callback<> OnSkip;

    void Skip() { OnSkip.Invoke(); }
};
