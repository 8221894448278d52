#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"

namespace eng {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class TextureFormat { RGBA32, RGB24, Alpha8, RFloat, RGBAHalf };

// Anything a shader can sample. Held by shared_ptr; backends key their GPU copies on id().
class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(int width, int height);
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t id() const { return id_; }
    // Raised whenever the pixels change, so a backend knows to upload again.
    uint64_t version() const { return version_; }
    virtual bool isRenderTexture() const { return false; }

protected:
    void Touch() { ++version_; }
    int width_;
    int height_;

private:
    uint64_t id_;
    uint64_t version_ = 1;
};

// A texture with pixels on the CPU side (RGBA bytes, bottom row first).
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Bilinear sample at (u, v) in 0..1, clamped at the edges.
    Color GetPixelBilinear(float u, float v) const;
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    // Wrong-sized arrays are refused with a log line.
    void SetPixels32(const std::vector<Color32>& pixels);
    void SetPixels(const std::vector<Color>& pixels);
    // Marks the pixels changed; a backend uploads them before the next draw that samples it.
    void Apply() { Touch(); }
    void Reinitialize(int width, int height);
    // Copies pixels of the active render target (the screen when none) from source to (destX, destY).
    void ReadPixels(const Rect& source, int destX, int destY);
    // PNG bytes: RGB for RGB24 textures, RGBA otherwise.
    std::vector<uint8_t> EncodeToPNG() const;

private:
    bool InRange(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    TextureFormat format_;
    bool mipChain_;
    std::vector<Color32> pixels_;
};

enum class CubemapFace { PositiveX, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

// Six square faces, for reflections and skies.
class Cubemap : public Texture {
public:
    explicit Cubemap(int size, TextureFormat format = TextureFormat::RGBA32);

    TextureFormat format() const { return format_; }
    Color GetPixel(CubemapFace face, int x, int y) const;
    void SetPixel(CubemapFace face, int x, int y, const Color& c);
    const std::vector<Color32>& facePixels(CubemapFace face) const { return faces_[static_cast<int>(face)]; }
    void Apply() { Touch(); }

private:
    TextureFormat format_;
    std::vector<Color32> faces_[6];
};

}  // namespace eng
