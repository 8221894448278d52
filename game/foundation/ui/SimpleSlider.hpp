#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/ui/SimpleSliderPointer.hpp"

// A drag slider (the volume sliders): the knob slides across the slider's rectangle, centred on it,
// and the value is how far along it stands.
class SimpleSlider : public eng::Behaviour {
public:
    enum class Direction { Horizontal = 0, Vertical = 1 };

    eng::Callback<float> OnValueChanged;
    eng::Ref<eng::RectTransform> sliderRectTransform;
    eng::Ref<eng::RectTransform> pointerRectTransform;
    eng::Ref<SimpleSliderPointer> pointer;
    Direction direction = Direction::Horizontal;
    eng::Ref<eng::Image> icon;
    std::shared_ptr<eng::Sprite> onIcon;
    std::shared_ptr<eng::Sprite> offIcon;

    void Awake() override;
    float NormalizedValue() const { return normalizedValue; }
    // Kept unclamped; the knob stays inside the slider.
    void SetNormalizedValue(float v);
    void OnDrag(eng::PointerEventData& eventData);
    void OnDragBase(eng::PointerEventData& eventData) { OnDrag(eventData); }

private:
    void EnsureInitialized();
    void PlaceKnob(float axisCoordinate);
    void Report(float value);

    bool initialized = false;
    float slideDistance = 0;  // half the slider's length
    float normalizedValue = 0;
};
