/*
 * Press and release both start a scale tween from the current scale, replacing the running one.
 */
#include "game/foundation/ui/ButtonScaleAnimation.hpp"

#include <algorithm>

void ButtonScaleAnimation::OnPointerDown(eng::PointerEventData&) { ScaleTo(targetScale, normalScale); }

void ButtonScaleAnimation::OnPointerUp(eng::PointerEventData&) { ScaleTo(normalScale, targetScale); }

void ButtonScaleAnimation::ScaleTo(eng::Vector2 to, eng::Vector2 from) {
    tween.Kill();
    float current = transform().localScale().x;
    // Share of the way still to go, measured on x: from 1 to 0.9 with the scale at 0.95 gives 0.5,
    // so 0.2 seconds become 0.1.
    float a = from.x == to.x ? 0.f : std::clamp((current - to.x) / (from.x - to.x), 0.f, 1.f);
    tween = eng::Tween::Scale(transform(), eng::Vector3(to.x, to.y, 1), a * scaleDuration);
}
