/*
 * Keeps texels on the CPU row by row, at index y * width + x. Single-texel reads outside the image
 * take the nearest edge texel, while writes outside are dropped. Setting or reading in pixels
 * changes only the CPU copy and leaves version() as it was, so Apply() must follow before a
 * backend knows to upload; Reinitialize() raises the version itself.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderTexture.hpp"

namespace eng {
namespace {
// Ids start at 1 and are not handed out twice, so a GPU copy kept for a destroyed texture cannot
// match a new one. The atomic keeps them distinct across threads.
uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
int ClampSize(int v) { return std::max(0, v); }
}  // namespace

Texture::Texture(int width, int height) : width_(ClampSize(width)), height_(ClampSize(height)), id_(NextTextureId()) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(width, height), format_(format), mipChain_(mipChain) {
    // Multiplied as size_t, since 50000 by 50000 would overflow an int. New texels are opaque
    // black.
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32(0, 0, 0, 255));
}

Color Texture2D::GetPixel(int x, int y) const {
    // Must come before the clamps: with a zero size the upper limit would be -1, and std::clamp
    // needs low <= high.
    if (width_ == 0 || height_ == 0) return Color::clear;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (!InRange(x, y)) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = Color32(c);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (width_ == 0 || height_ == 0) return Color::clear;
    // Texel centres lie at half steps: with width 4, u = 0.5 gives fx = 1.5, an even mix of texels
    // 1 and 2.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    // floor, not a plain cast: at u = 0, fx is -0.5 and must give -1 with tx = 0.5. A cast would
    // give 0 and a negative tx.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    // The array must match exactly, because indexing relies on width times height entries.
    if (pixels.size() != pixels_.size()) {
        LogError("Texture " + name + ": SetPixels32 got " + std::to_string(pixels.size()) + " pixels, needs " +
                 std::to_string(pixels_.size()));
        return;
    }
    pixels_ = pixels;
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
    if (pixels.size() != pixels_.size()) {
        LogError("Texture " + name + ": SetPixels got " + std::to_string(pixels.size()) + " pixels, needs " +
                 std::to_string(pixels_.size()));
        return;
    }
    for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = Color32(pixels[i]);
}

void Texture2D::Reinitialize(int width, int height) {
    width_ = ClampSize(width);
    height_ = ClampSize(height);
    // Old pixels are dropped, not scaled; id() stays the same.
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32(0, 0, 0, 255));
    Touch();
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    // Fractions are cut off, so a width of 10.9 reads 10 pixels.
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    if (w <= 0 || h <= 0) return;
    auto target = RenderTexture::active();
    std::vector<Color32> read = RenderSystem::Current().backend().ReadPixels(target.get(), sx, sy, w, h);
    // A backend that returns another number of pixels leaves the texture unchanged.
    if (read.size() != static_cast<size_t>(w) * h) return;
    // Clipped per pixel: a block 4 wide placed at width - 2 stores its first two columns.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (InRange(destX + x, destY + y))
                pixels_[static_cast<size_t>(destY + y) * width_ + destX + x] = read[static_cast<size_t>(y) * w + x];
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    return Png::Encode(width_, height_, pixels_, format_ == TextureFormat::RGB24 ? 3 : 4);
}

Cubemap::Cubemap(int size, TextureFormat format) : Texture(size, size), format_(format) {
    for (auto& f : faces_) f.assign(static_cast<size_t>(width_) * height_, Color32(0, 0, 0, 255));
}

Color Cubemap::GetPixel(CubemapFace face, int x, int y) const {
    // Faces are square, so a zero width means a zero height too.
    if (width_ == 0) return Color::clear;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // The enum's order is the face index, from PositiveX at 0 to NegativeZ at 5.
    return faces_[static_cast<int>(face)][static_cast<size_t>(y) * width_ + x];
}

void Cubemap::SetPixel(CubemapFace face, int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    faces_[static_cast<int>(face)][static_cast<size_t>(y) * width_ + x] = Color32(c);
}

}  // namespace eng
