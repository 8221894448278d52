#pragma once
#include <functional>

#include "engine/math/AnimationCurve.hpp"
#include "engine/tween/Tween.hpp"
#include "game/vehicle/camera/CameraFXBase.hpp"

// A bloom pulse: the intensity rises from 0 to its target over the duration, eased by the curve.
class CameraFXBoost : public CameraFXBase {
public:
    CameraFXBoost();

    eng::AnimationCurve curve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float duration = 1;
    float threshold = 0.7f;
    float intensity = 1;
    float blurSize = 1;
    int blurIterations = 2;
    eng::Tween triggerTween;
    float targetIntensity = 0;

    // Restarts the pulse (a running one ends without its completion step).
    void Trigger(std::function<void()> onComplete);
    void UpdateMaterialProperties();
    void Draw(const std::shared_ptr<eng::RenderTexture>& source,
              const std::shared_ptr<eng::RenderTexture>& destination) override;

private:
    int bloomTexId_;
    int bloomIntensityId_;
    int spreadId_;
    int thresholdParamsId_;
};
