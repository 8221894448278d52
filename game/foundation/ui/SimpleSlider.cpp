/*
 * Turns a value into a knob position and a drag into a value. The knob's pointer forwards its
 * drags to OnDrag, while code sets the value through SetNormalizedValue; both place the knob,
 * store the value and report it through OnValueChanged. The positions rest on half the slider's
 * length, measured once by EnsureInitialized.
 */
#include "game/foundation/ui/SimpleSlider.hpp"

#include <algorithm>

void SimpleSlider::Awake() {
    EnsureInitialized();
    eng::Ref<SimpleSlider> self(this);
    // The default handler: the off icon shows at zero or below.
    OnValueChanged = [self](float v) {
        auto* s = self.Get();
        if (!s) return;
        if (auto* img = s->icon.Get()) img->sprite = v > 0 ? s->onIcon : s->offIcon;
    };
}

void SimpleSlider::EnsureInitialized() {
    if (initialized) return;
    initialized = true;
    if (auto* rt = sliderRectTransform.Get()) {
        eng::Vector2 size = rt->rect().Size();
        // Measured a single time, so a later resize of the rectangle does not change the knob's
        // range.
        slideDistance = (direction == Direction::Horizontal ? size.x : size.y) / 2;
    }
    if (auto* p = pointer.Get()) {
        eng::Ref<SimpleSlider> self(this);
        p->OnDragging = [self](eng::PointerEventData& e) {
            if (auto* s = self.Get()) s->OnDrag(e);
        };
    }
}

void SimpleSlider::PlaceKnob(float axisCoordinate) {
    auto* knob = pointerRectTransform.Get();
    if (!knob) return;
    knob->SetAnchoredPosition(direction == Direction::Horizontal ? eng::Vector2(axisCoordinate, 0)
                                                                 : eng::Vector2(0, axisCoordinate));
}

void SimpleSlider::Report(float value) {
    if (auto fn = OnValueChanged.Get()) fn(value);
}

void SimpleSlider::SetNormalizedValue(float v) {
    // A caller may set a value before Awake has run, and the half length is needed below.
    EnsureInitialized();
    normalizedValue = v;
    float d = slideDistance;
    // With d 100, a value of 0.75 puts the knob at 200 * 0.75 - 100 = 50. A value of 1.5 puts it
    // at 100, yet 1.5 is stored and reported.
    PlaceKnob(2 * d * std::clamp(v, 0.f, 1.f) - d);
    Report(v);
}

void SimpleSlider::OnDrag(eng::PointerEventData& eventData) {
    auto* rt = sliderRectTransform.Get();
    if (!rt) return;
    eng::Vector2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, eventData.position, local)) return;
    float d = slideDistance;
    float axis = direction == Direction::Horizontal ? local.x : local.y;
    PlaceKnob(std::clamp(axis, -d, d));
    // The inverse of the knob formula: with d 100, a drag to 50 gives 150 / 200 = 0.75. A slider
    // without length gives 0 instead of dividing by zero.
    float value = d == 0 ? 0.f : std::clamp((d + axis) / (2 * d), 0.f, 1.f);
    normalizedValue = value;
    Report(value);
}
