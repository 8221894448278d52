#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/ui/EventData.hpp"

// An unfinished slider kept for the scenes that hold it: it does nothing.
class ValueSlider : public eng::Behaviour {
public:
    float minValue = 0;
    float maxValue = 100;

    void SetValue(float) {}
    void OnDrag(eng::PointerEventData&) {}
};
