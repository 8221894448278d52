/*
 * Keeps a render texture's size, created flag and CPU image in step, and forwards the static calls
 * to the current RenderSystem. Temporaries come from and return to that system's pool. The active
 * target is a single slot there, so setting it replaces the previous one for all callers.
 */
#include "engine/render/RenderTexture.hpp"

#include <algorithm>

#include "engine/render/RenderSystem.hpp"

namespace eng {

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : RenderTexture(RenderTextureDescriptor{width, height, depth, format, readWrite}) {}

RenderTexture::RenderTexture(const RenderTextureDescriptor& desc) : Texture(desc.width, desc.height), desc_(desc) {
    // Takes back the size the Texture base holds, so descriptor() cannot disagree with it.
    desc_.width = width_;
    desc_.height = height_;
    wrapMode = TextureWrapMode::Clamp;
}

bool RenderTexture::Create() {
    created_ = width_ > 0 && height_ > 0;
    return created_;
}

const std::vector<Color32>& RenderTexture::CpuPixels() {
    if (cpuFill) {
        // Spells the fill out once: a 4 by 2 texture gets 8 equal pixels. Resetting cpuFill
        // afterwards stops the next call from overwriting pixels written since.
        cpuPixels.assign(static_cast<size_t>(std::max(0, width_)) * std::max(0, height_), *cpuFill);
        cpuFill.reset();
    }
    return cpuPixels;
}

void RenderTexture::Release() {
    created_ = false;
    cpuPixels.clear();
    // clear() alone keeps the capacity.
    cpuPixels.shrink_to_fit();
    cpuFill.reset();
    Touch();
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBuffer,
                                                           RenderTextureFormat format, RenderTextureReadWrite readWrite) {
    return GetTemporary(RenderTextureDescriptor{width, height, depthBuffer, format, readWrite});
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& desc) {
    return RenderSystem::Current().temporaries().Get(desc);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    RenderSystem::Current().temporaries().Release(texture);
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return RenderSystem::Current().activeTarget(); }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
    RenderSystem::Current().SetActiveTarget(std::move(texture));
}

}  // namespace eng
