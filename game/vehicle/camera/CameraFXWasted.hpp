#pragma once
#include "game/vehicle/camera/CameraFXBase.hpp"

// Bloom with the grey-scale fade of the lost screen; the lose sequence tweens "_GrayScaleBlending".
class CameraFXWasted : public CameraFXBase {
public:
    CameraFXWasted();

    float threshold = 0.7f;
    float intensity = 1;
    float blurSize = 1;
    int blurIterations = 2;

    void UpdateMaterialProperties();
    void Draw(const std::shared_ptr<eng::RenderTexture>& source,
              const std::shared_ptr<eng::RenderTexture>& destination) override;

private:
    int bloomTexId_;
};
