/*
 * Runs an endless 0 to 1 tween while enabled and turns each step into shader values through two
 * curves.
 */
#include "game/foundation/ui/ButtonLightingEffect.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/render/Material.hpp"

void ButtonLightingEffect::OnEnable() {
    tween = eng::Tween::Value(0, 1, duration, [this](float t) { Apply(t); })
                .SetLoops(-1, eng::LoopType::Restart)
                .SetDelay(delay)
                .SetTarget(*this);
}

// The tween never ends by itself and its callback captures this, so it has to be killed here.
void ButtonLightingEffect::OnDisable() {
    if (tween.IsActive()) tween.Kill();
}

void ButtonLightingEffect::Apply(float t) {
    if (!material) return;
    float radians = static_cast<float>(angle) * eng::Mathf::Deg2Rad;
    // Clamped so that an overshooting curve keeps the light between the two offsets. With
    // startOffset.x -1, endOffset.x 1 and c 0.25, x becomes -1 + 2 * 0.25 = -0.5.
    float c = eng::Mathf::Clamp01(offsetCurve.Evaluate(t));
    material->SetFloat("_Brightness", brightness * brightCurve.Evaluate(t));
    material->SetFloat("_CosAngle", std::cos(radians));
    material->SetFloat("_SinAngle", std::sin(radians));
    material->SetVector("_LightTilingOffset",
                        eng::Vector4(scaleX, scaleY, startOffset.x + (endOffset.x - startOffset.x) * c,
                                     startOffset.y + (endOffset.y - startOffset.y) * c));
}
