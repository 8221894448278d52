#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Texture.hpp"

namespace eng {

enum class RenderTextureFormat { Default, ARGB32, ARGBHalf, RFloat, R8, Depth };
enum class RenderTextureReadWrite { Default, Linear, sRGB };

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    int depthBufferBits = 0;  // 0, 16 or 24
    RenderTextureFormat format = RenderTextureFormat::Default;
    RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default;
    bool operator==(const RenderTextureDescriptor&) const = default;
};

// A texture cameras and image passes draw into. The GPU side lives in the backend; the recording
// backend keeps a CPU image (cpuPixels) so reads have something to return.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    explicit RenderTexture(const RenderTextureDescriptor& desc);

    bool isRenderTexture() const override { return true; }
    int depth() const { return desc_.depthBufferBits; }
    RenderTextureFormat format() const { return desc_.format; }
    RenderTextureReadWrite readWrite() const { return desc_.readWrite; }
    const RenderTextureDescriptor& descriptor() const { return desc_; }

    // Creation is implicit on first use; these exist for code that manages it by hand.
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }
    // The backend marks what it drew; the recording backend's clears and blits land here.
    void MarkDrawn() { Touch(); }

    // RGBA, bottom row first; empty until something cleared or wrote it, and empty while cpuFill holds.
    std::vector<Color32> cpuPixels;
    // Set while every pixel holds one colour (a clear, or a copy of one), so a full-screen clear costs
    // nothing to record.
    std::optional<Color32> cpuFill;
    // The CPU image pixel by pixel, a fill spelled out.
    const std::vector<Color32>& CpuPixels();

    // A pooled texture of this size and format; give it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBuffer = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                                       RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& desc);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    // The target that immediate drawing and ReadPixels use; null is the screen.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);

private:
    RenderTextureDescriptor desc_;
    bool created_ = false;
};

}  // namespace eng
