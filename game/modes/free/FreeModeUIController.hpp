#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

class FreeModeGameManager;

// The Free scene's pause and replay buttons: they raise OnPause and OnReplay for whoever binds them.
class FreeModeUIController : public BaseUIController {
public:
    eng::Ref<FreeModeGameManager> manager;  // found once before the first frame
    eng::Callback<> OnPause;
    eng::Callback<> OnReplay;

    void Start() override;
    void Pause();
    void Replay();
};
