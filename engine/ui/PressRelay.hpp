#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/EventData.hpp"

namespace eng {

// Hands a UI element's press (true) and release (false) to a handler bound by the scene, for
// buttons that act while held.
class PressRelay : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    Callback<bool> OnPress;
    bool pressed = false;

    void OnPointerDown(PointerEventData&) override { Set(true); }
    void OnPointerUp(PointerEventData&) override { Set(false); }
    void OnDisable() override { Set(false); }
    // A press from code, as the keyboard gives it.
    void Set(bool down) {
        if (down == pressed) return;
        pressed = down;
        if (OnPress) OnPress(down);
    }
};

}  // namespace eng
