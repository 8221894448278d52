/*
 * Holds a value within its limits and shows it through the anchors of a fill and a handle. Every
 * setter ends in Set, which limits, rounds, stores and shows the value before telling listeners.
 * Pointer input runs the other way: UpdateDrag turns a position into a fraction from 0 to 1, and
 * SetNormalizedValue maps that to a value.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"

namespace eng {

int Slider::AxisIndex() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}
bool Slider::Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

void Slider::Set(float v, bool notify) {
    // The limits may be given in either order, while std::clamp requires the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, since the limits or direction may have changed since
    // the last call.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works for swapped limits too: from 10 down to 0, a value of 7 gives -3 / -10 = 0.3.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * std::clamp(v, 0.f, 1.f)); }

void Slider::UpdateVisuals() {
    int axis = AxisIndex();
    float n = normalizedValue();
    if (auto* fill = fillRect.Get()) {
        Vector2 min(0, 0), max(1, 1);
        // A reversed fill grows from the far end: at 0.3 it covers 0.7 to 1.
        if (Reversed()) min[axis] = 1 - n;
        else max[axis] = n;
        if (fill->anchorMin() != min || fill->anchorMax() != max) fill->SetAnchors(min, max);
    }
    if (auto* handle = handleRect.Get()) {
        Vector2 min(0, 0), max(1, 1);
        min[axis] = max[axis] = Reversed() ? 1 - n : n;
        if (handle->anchorMin() != min || handle->anchorMax() != max) handle->SetAnchors(min, max);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area = nullptr;
    // The handle's parent is preferred because the handle's anchors are fractions of it, so the
    // handle lands under the pointer.
    if (auto* h = handleRect.Get()) area = h->parentRect();
    if (!area)
        if (auto* f = fillRect.Get()) area = f->parentRect();
    if (!area) area = sceneObject().GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, local)) return;
    int axis = AxisIndex();
    Rect r = area->rect();
    float size = r.Size()[axis];
    if (size <= 0) return;
    // In an area from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    float n = std::clamp((local[axis] - r.Min()[axis]) / size, 0.f, 1.f);
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateDrag(eventData);
}

}  // namespace eng
