/*
 * Turns a pointer position into a stick vector no longer than 1 and moves the handle to match;
 * presses and drags run OnDrag, while release and disabling run Reset.
 */
#include "engine/ui/Joystick.hpp"

#include <glm/geometric.hpp>

namespace eng {

void Joystick::Reset() {
    input_ = {0, 0};
    if (auto* h = handle.Get()) h->SetAnchoredPosition({0, 0});
}

void Joystick::OnDrag(PointerEventData& eventData) {
    RectTransform* bg = background.Get();
    if (!bg) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*bg, eventData.position, local)) return;
    Rect r = bg->rect();
    Vector2 radius = r.Size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) return;
    Vector2 v = (local - r.Center()) / radius;
    if (axisOptions == AxisOptions::Horizontal) v.y = 0;
    if (axisOptions == AxisOptions::Vertical) v.x = 0;
    // A locked axis is already zero here, so sideways drift counts towards neither the dead zone
    // nor the limit: with Horizontal, (0.6, 0.9) has length 0.6.
    float m = glm::length(v);
    if (m < deadZone) v = {0, 0};
    else if (m > 1) v /= m;
    input_ = v;
    if (auto* h = handle.Get()) h->SetAnchoredPosition(v * radius * handleRange);
}

}  // namespace eng
