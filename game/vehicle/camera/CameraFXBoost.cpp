/*
 * Animates the bloom strength and draws it through the shared chain. Trigger's tween writes both
 * the field and the material, while the other shader values stay as UpdateMaterialProperties last
 * wrote them.
 */
#include "game/vehicle/camera/CameraFXBoost.hpp"

#include "engine/render/Shader.hpp"

CameraFXBoost::CameraFXBoost()
    : bloomTexId_(eng::Shader::PropertyToID("_BloomTex")),
      bloomIntensityId_(eng::Shader::PropertyToID("_BloomIntensity")),
      spreadId_(eng::Shader::PropertyToID("_Spread")),
      thresholdParamsId_(eng::Shader::PropertyToID("_ThresholdParams")) {}

void CameraFXBoost::Trigger(std::function<void()> onComplete) {
    if (triggerTween.valid()) triggerTween.Kill();
    // targetIntensity must be set before this call, since its default of 0 gives a tween from 0 to
    // 0. The intensity field is overwritten from the first step on, so it no longer holds the
    // configured strength afterwards.
    triggerTween = eng::Tween::Value(0.f, targetIntensity, duration, [this](float v) {
                       intensity = v;
                       if (material) material->SetFloat(bloomIntensityId_, v);
                   })
                       .SetEase(curve)
                       .SetTarget(*this)
                       .OnComplete([done = std::move(onComplete)] {
                           // Calling an empty std::function throws, so a pulse without a callback
                           // is checked for here.
                           if (done) done();
                       });
}

void CameraFXBoost::UpdateMaterialProperties() {
    if (material) CameraFXBloom::WriteProperties(*material, blurSize, intensity, threshold);
}

void CameraFXBoost::Draw(const std::shared_ptr<eng::RenderTexture>& source,
                         const std::shared_ptr<eng::RenderTexture>& destination) {
    CameraFXBloom::Draw(material, blurIterations, bloomTexId_, CameraFXBloom::kPassBoostComposite, source,
                        destination);
}
