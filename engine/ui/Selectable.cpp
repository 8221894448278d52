/*
 * Keeps the pressed state of controls and turns clicks into button and toggle events, which fire
 * only while the control is active and interactable. Both of Toggle's setters refresh the check
 * mark, but only SetIsOn notifies.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace eng {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(sceneObject()); }

void Selectable::OnPointerDown(PointerEventData&) { pointerDown_ = true; }
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Toggle::SetIsOn(bool value) {
    // Returning on an equal value also lets a listener set the same state again without starting
    // another round of events.
    if (value == isOn_) return;
    isOn_ = value;
    UpdateGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
    if (auto* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace eng
