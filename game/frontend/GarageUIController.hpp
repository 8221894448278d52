#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

namespace eng {
class SceneObject;
}

// The garage screen. Until the car strip exists it offers Ready (from the home menu) or Play (on the
// way to a level) and a way back.
class GarageUIController : public BaseUIController {
public:
    eng::Ref<eng::SceneObject> readyButton, playButton;
    eng::Callback<> OnPlay, OnEnterCustomize;
    eng::Callback<int> OnFrameSelected;

    void SetReadyMode(bool ready);
    bool IsReadyMode() const { return readyMode_; }
    // Play: the level; Ready and back: the screen closes.
    void PlayClicked();
    void BackClicked();

private:
    bool readyMode_ = false;
};
