/*
 * Sets the start colour at once, then tweens to the end colour after the delay.
 */
#include "game/foundation/ui/UIAnimationImage.hpp"

eng::Tween UIAnimationImage::PlayTween() {
    auto* img = Required(image, "image");
    if (!img) return {};
    img->color = startValue;
    tween = eng::Tween::ColorTo(*img, endValue, duration).SetEase(curve).SetDelay(delay);
    return tween;
}
