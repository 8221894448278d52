/*
 * Runs the shared bloom chain with this effect's settings, ending in the wasted composite pass.
 */
#include "game/vehicle/camera/CameraFXWasted.hpp"

#include "engine/render/Graphics.hpp"
#include "engine/render/Shader.hpp"

CameraFXWasted::CameraFXWasted() : bloomTexId_(eng::Shader::PropertyToID("_BloomTex")) {}

// Draw does not call this, so changed blurSize, intensity or threshold values need it to reach the
// material.
void CameraFXWasted::UpdateMaterialProperties() {
    if (material) CameraFXBloom::WriteProperties(*material, blurSize, intensity, threshold);
}

void CameraFXWasted::Draw(const std::shared_ptr<eng::RenderTexture>& source,
                          const std::shared_ptr<eng::RenderTexture>& destination) {
    CameraFXBloom::Draw(material, blurIterations, bloomTexId_, CameraFXBloom::kPassWastedComposite, source,
                        destination);
}
