#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/Graphic.hpp"

namespace eng {

// A control a finger can press. Not interactable (itself or through a canvas group) it ignores
// presses; its handlers still see the pointer events.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override { pointerDown_ = false; }

private:
    bool pointerDown_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    // Listeners come out empty in a copy made by Instantiate; add them when the copy is set up.
    Event<> onClick;

    // A click from code: the listeners run when the button is active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark: enabled while on

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override { UpdateGraphic(); }

private:
    void UpdateGraphic();
    bool isOn_ = true;
};

}  // namespace eng
