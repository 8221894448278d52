/*
 * Fades an image from startValue to endValue and keeps the tween in the base's handle.
 */
#include "game/foundation/UIAnimationImage.hpp"

#include "engine/core/Log.hpp"

eng::Tween UIAnimationImage::PlayTween() {
    auto* img = image.Get();
    if (!img) {
        eng::LogWarning("UIAnimationImage: " + name() + " has no image");
        return {};
    }
    // Applied at once, so the start colour already shows during the delay.
    img->color = startValue;
    tween = eng::Tween::ColorTo(*img, endValue, duration).SetEase(curve).SetDelay(delay);
    return tween;
}
