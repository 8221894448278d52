#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/tween/Tween.hpp"

namespace eng {
class Material;
}

// A light sweep across a button, looping while the component is enabled. It writes the sweep shader's
// "_Brightness", "_CosAngle", "_SinAngle" and "_LightTilingOffset".
class ButtonLightingEffect : public eng::Behaviour {
public:
    std::shared_ptr<eng::Material> material;  // the button's material
    int32_t angle = 0;       // degrees, -180..180
    float brightness = 1;    // 0..2
    float scaleX = 1;
    float scaleY = 1;
    eng::Vector2 startOffset{0, 0};
    eng::Vector2 endOffset{0, 0};
    float duration = 1;
    float delay = 0;
    eng::AnimationCurve offsetCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    eng::AnimationCurve brightCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);

    void OnEnable() override;
    void OnDisable() override;
    // The sweep at point t (0..1) of its loop.
    void Apply(float t);

private:
    eng::Tween tween;
};
