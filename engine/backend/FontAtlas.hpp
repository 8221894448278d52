#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng::backend {

// One glyph as baked into an atlas, in pixels relative to the pen on the baseline (y down).
struct BakedGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    float advance = 0;
};

// A face baked at one pixel size: an 8-bit coverage image and its glyphs.
struct BakedFont {
    int pixelSize = 0;
    float ascent = 0;   // above the baseline, positive
    float descent = 0;  // below the baseline, positive
    float lineHeight = 0;
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<std::uint8_t> coverage;
    std::unordered_map<char32_t, BakedGlyph> glyphs;
    std::uint64_t version = 0;  // changes when the image must be uploaded again

    // The glyph, or the replacement mark for a character the face or the atlas lacks.
    const BakedGlyph& Glyph(char32_t c) const;
};

// A TrueType face (DejaVu Sans in the game) through stb_truetype, baked at each size on first use.
class FontAtlas {
public:
    static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& path);
    ~FontAtlas();

    // Sizes are whole pixels of the em square, clamped to a sane range.
    const BakedFont& Bake(int pixelSize);
    float Kerning(int pixelSize, char32_t a, char32_t b) const;

private:
    FontAtlas() = default;
    struct Face;
    std::unique_ptr<Face> face_;
    std::vector<std::uint8_t> data_;
    std::map<int, std::unique_ptr<BakedFont>> baked_;
};

}  // namespace eng::backend
