#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/RenderTexture.hpp"

// A full-screen effect the camera switchboard draws while its flag is set.
class CameraFXBase : public eng::Behaviour {
public:
    std::shared_ptr<eng::Material> material;

    // Draws source into destination (null: the camera's target).
    virtual void Draw(const std::shared_ptr<eng::RenderTexture>& source,
                      const std::shared_ptr<eng::RenderTexture>& destination) = 0;
};

// The bloom chain shared by the boost and wasted effects: a thresholded quarter-size copy, halving
// blurs, doubling upsamples, then a composite pass that reads the blurred image as "_BloomTex".
namespace CameraFXBloom {
inline constexpr int kPassPrefilter = 0;
inline constexpr int kPassDown = 1;
inline constexpr int kPassUp = 2;
inline constexpr int kPassWastedComposite = 3;
inline constexpr int kPassBoostComposite = 4;

void Draw(const std::shared_ptr<eng::Material>& material, int blurIterations, int bloomTexId, int compositePass,
          const std::shared_ptr<eng::RenderTexture>& source, const std::shared_ptr<eng::RenderTexture>& destination);
// "_Spread", "_BloomIntensity" and "_ThresholdParams" from the effect's fields.
void WriteProperties(eng::Material& material, float blurSize, float intensity, float threshold);
}  // namespace CameraFXBloom
