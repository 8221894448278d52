#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/EventData.hpp"

// Shrinks a button while it is pressed and brings it back on release. Each way takes the part of
// `scaleDuration` that matches the distance still to go, so a quick tap reverses smoothly.
class ButtonScaleAnimation : public eng::Behaviour, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    float scaleDuration = 0.2f;
    eng::Vector2 targetScale{0, 0};  // pressed
    eng::Vector2 normalScale{0, 0};  // released

    void OnPointerDown(eng::PointerEventData& eventData) override;
    void OnPointerUp(eng::PointerEventData& eventData) override;

private:
    void ScaleTo(eng::Vector2 to, eng::Vector2 from);
    eng::Tween tween;
};
