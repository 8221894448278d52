#pragma once

namespace eng {

class AnimationCurve;

// Easing of a tween's progress: t in [0, 1] to the eased fraction (Back and Elastic overshoot).
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

float EaseValue(Ease ease, float t);
// A curve as an ease: t runs over the curve from time 0 to its last key's time.
float EaseValue(const AnimationCurve& curve, float t);

}  // namespace eng
