#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/EventData.hpp"

// The knob of a SimpleSlider: hands its drags to the slider.
class SimpleSliderPointer : public eng::Behaviour, public eng::IDragHandler {
public:
    eng::Callback<eng::PointerEventData&> OnDragging;

    void OnDrag(eng::PointerEventData& eventData) override;
};
