/*
 * Records both ends of the slide in Initialize, which must therefore run before PlayTween.
 */
#include "game/foundation/ui/UIAnimationAnchoredPos.hpp"

void UIAnimationAnchoredPos::Initialize() {
    auto* rt = Required(rectTransform, "rect transform");
    if (!rt) return;
    startPosition = rt->anchoredPosition();
    endPosition = startPosition + offset;
}

eng::Tween UIAnimationAnchoredPos::PlayTween() {
    auto* rt = Required(rectTransform, "rect transform");
    if (!rt) return {};
    // Jumps to the starting end before any delay passes; without the reset the slide begins
    // wherever the rectangle stands.
    if (resetOnStart) rt->SetAnchoredPosition(inverse ? endPosition : startPosition);
    tween = eng::Tween::AnchorPos(*rt, inverse ? startPosition : endPosition, duration).SetEase(curve).SetDelay(delay);
    return tween;
}
