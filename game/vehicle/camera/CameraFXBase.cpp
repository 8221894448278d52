/*
 * Runs the bloom passes through temporary render targets, keeping one result alive between steps:
 * each blit reads the current target, writes a new one, and the old one is released.
 */
#include "game/vehicle/camera/CameraFXBase.hpp"

#include "engine/render/Graphics.hpp"
#include "engine/render/Shader.hpp"

namespace CameraFXBloom {

void Draw(const std::shared_ptr<eng::Material>& material, int blurIterations, int bloomTexId, int compositePass,
          const std::shared_ptr<eng::RenderTexture>& source, const std::shared_ptr<eng::RenderTexture>& destination) {
    if (!source) return;
    // Without a material the image is still copied, so the destination receives the frame.
    if (!material) {
        eng::Graphics::Blit(source, destination);
        return;
    }
    int w = source->width() / 4, h = source->height() / 4;
    auto format = source->format();
    auto current = eng::RenderTexture::GetTemporary(w, h, 0, format);
    eng::Graphics::Blit(source, current, material, kPassPrefilter);
    // Runs blurIterations - 1 times, as does the loop back up. A 1920x1080 source starts at
    // 480x270; with 2 iterations it goes to 240x135 and back. Integer halving can lose a pixel:
    // with 3 iterations the height runs 270, 135, 67, 134, 268.
    for (int i = 0; i < blurIterations - 1; ++i) {
        w /= 2;
        h /= 2;
        auto next = eng::RenderTexture::GetTemporary(w, h, 0, format);
        eng::Graphics::Blit(current, next, material, kPassDown);
        eng::RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    for (int i = 0; i < blurIterations - 1; ++i) {
        w *= 2;
        h *= 2;
        auto next = eng::RenderTexture::GetTemporary(w, h, 0, format);
        eng::Graphics::Blit(current, next, material, kPassUp);
        eng::RenderTexture::ReleaseTemporary(current);
        current = next;
    }
    material->SetTexture(bloomTexId, current);
    eng::Graphics::Blit(source, destination, material, compositePass);
    // Released only after the composite pass, which reads it as the bloom texture.
    eng::RenderTexture::ReleaseTemporary(current);
}

void WriteProperties(eng::Material& material, float blurSize, float intensity, float threshold) {
    static const int spread = eng::Shader::PropertyToID("_Spread");
    static const int bloomIntensity = eng::Shader::PropertyToID("_BloomIntensity");
    static const int thresholdParams = eng::Shader::PropertyToID("_ThresholdParams");
    material.SetFloat(spread, blurSize);
    material.SetFloat(bloomIntensity, intensity);
    // The threshold is passed negated: 0.7 becomes (1, -0.7, 0, 0).
    material.SetVector(thresholdParams, eng::Vector4(1.f, -threshold, 0.f, 0.f));
}

}  // namespace CameraFXBloom
