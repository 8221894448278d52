#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {

// An on-screen fixed joystick: a finger pressed on it pulls the handle inside the round background;
// the pull, as a fraction of the background's radius, gives the horizontal and vertical values.
// Letting go recentres it.
class Joystick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1;  // how far the handle travels, in background radii
    float deadZone = 0;     // pulls shorter than this read as zero
    AxisOptions axisOptions = AxisOptions::Both;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    // Handle and values back to zero.
    void Reset();

    void OnPointerDown(PointerEventData& eventData) override { OnDrag(eventData); }
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData&) override { Reset(); }
    void OnDisable() override { Reset(); }

private:
    Vector2 input_{0, 0};
};

}  // namespace eng
