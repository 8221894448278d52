/*
 * Slides a rect between its initial anchored position and that position plus an offset. Initialize
 * records both ends and PlayTween reads them, so Initialize comes first.
 */
#include "game/foundation/UIAnimationAnchoredPos.hpp"

#include "engine/core/Log.hpp"

void UIAnimationAnchoredPos::Initialize() {
    auto* rt = rectTransform.Get();
    if (!rt) {
        eng::LogWarning("UIAnimationAnchoredPos: " + name() + " has no rect transform");
        return;
    }
    // Reads the current position, so calling this on a moved rect shifts both ends.
    startPosition = rt->anchoredPosition();
    endPosition = startPosition + offset;
}

eng::Tween UIAnimationAnchoredPos::PlayTween() {
    auto* rt = rectTransform.Get();
    if (!rt) {
        eng::LogWarning("UIAnimationAnchoredPos: " + name() + " has no rect transform");
        return {};
    }
    // Without the reset, the tween sets off from wherever the rect stands.
    if (resetOnStart) rt->SetAnchoredPosition(inverse ? endPosition : startPosition);
    tween = eng::Tween::AnchorPos(*rt, inverse ? startPosition : endPosition, duration).SetEase(curve).SetDelay(delay);
    return tween;
}
