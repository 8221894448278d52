/*
 * Holds the image and the two colours between which the fade runs.
 */
#pragma once
#include "engine/ui/Graphic.hpp"
#include "game/foundation/ui/UIAnimationBase.hpp"

// Tweens an image's colour.
class UIAnimationImage : public UIAnimationBase {
public:
    eng::Ref<eng::Image> image;
    // Shown from the moment of play, even while the delay is still running.
    eng::Color startValue = eng::Color::white;
    eng::Color endValue = eng::Color::white;
    bool disableTouch = true;  // not used

    eng::Tween PlayTween() override;
};
