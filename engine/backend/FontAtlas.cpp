/*
 * Loads a TrueType face and rasterises a fixed set of characters into one coverage image per pixel
 * size. Load keeps the file's bytes and the parsed face; Bake builds a size on first request and
 * afterwards returns the stored one. Text code looks up quads and advances with BakedFont::Glyph
 * and adds Kerning between pairs, passing the same pixel size to both Bake and Kerning so that the
 * scales agree.
 */
#include "engine/backend/FontAtlas.hpp"

#include <algorithm>
#include <stb_truetype.h>

#include "engine/backend/FontFile.hpp"
#include "engine/core/Log.hpp"

namespace eng::backend {
namespace {
// What the game's texts use beyond ASCII: Latin-1, dashes, quotes, ellipsis, bullet, arrows, euro.
std::vector<int> BakedCodepoints() {
    // The gap from 127 to 159 holds control characters, which have nothing to draw.
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192,
                  0x2193, 0x2605, 0xFFFD})
        cps.push_back(c);
    return cps;
}
constexpr char32_t kReplacement = 0xFFFD;
}  // namespace

struct FontAtlas::Face {
    stbtt_fontinfo info;
};

const BakedGlyph& BakedFont::Glyph(char32_t c) const {
    // Falls back from the character to the replacement mark, then to an empty glyph of zero
    // advance, so the reference is valid in every case.
    if (auto it = glyphs.find(c); it != glyphs.end()) return it->second;
    if (auto it = glyphs.find(kReplacement); it != glyphs.end()) return it->second;
    static const BakedGlyph none;
    return none;
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& path) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    // stb_truetype keeps a pointer into these bytes, so data_ must stay unchanged for as long as
    // the face is used.
    atlas->data_ = ReadFontFile(path);
    if (atlas->data_.empty()) return nullptr;
    atlas->face_ = std::make_unique<Face>();
    int offset = stbtt_GetFontOffsetForIndex(atlas->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&atlas->face_->info, atlas->data_.data(), offset)) {
        LogError("Not a TrueType font: " + path.string());
        return nullptr;
    }
    return atlas;
}

// Defined here because Face is complete only in this file, and unique_ptr needs that to delete it.
FontAtlas::~FontAtlas() = default;

const BakedFont& FontAtlas::Bake(int pixelSize) {
    // Clamped before the lookup, so sizes 2 and 4 share one entry.
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (auto it = baked_.find(pixelSize); it != baked_.end()) return *it->second;

    auto font = std::make_unique<BakedFont>();
    font->pixelSize = pixelSize;
    const stbtt_fontinfo& info = face_->info;
    float scale = stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent = ascent * scale;
    // The face stores descent as a negative number. Ascent 1900, descent -500 and gap 0 at scale
    // 0.01 give 19, 5 and a line height of 24.
    font->descent = -descent * scale;
    font->lineHeight = (ascent - descent + gap) * scale;

    std::vector<int> cps = BakedCodepoints();
    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    // This macro makes the packer measure by the em square, as the scale above does; a plain size
    // would mean ascent to descent, and the glyphs would not match the metrics.
    range.font_size = STBTT_POINT_SIZE(float(pixelSize));
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = int(cps.size());
    range.chardata_for_range = packed.data();

    // Grow the page until every glyph fits.
    for (int side = 256; side <= 4096; side *= 2) {
        font->atlasWidth = font->atlasHeight = side;
        // Each try starts from a cleared page, 256 up to 4096 a side. If the largest is still too
        // small, the glyphs that did fit are kept.
        font->coverage.assign(size_t(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, font->coverage.data(), side, side, 0, 1, nullptr)) break;
        int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    for (size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // A skipped character gets no entry, which sends Glyph to its fallback.
        if (p.x1 == 0 && p.y1 == 0 && p.xadvance == 0) continue;  // not in the face or did not fit
        BakedGlyph g;
        g.x0 = p.xoff;
        g.y0 = p.yoff;
        g.x1 = p.xoff2;
        g.y1 = p.yoff2;
        g.u0 = p.x0 / float(font->atlasWidth);
        g.v0 = p.y0 / float(font->atlasHeight);
        g.u1 = p.x1 / float(font->atlasWidth);
        g.v1 = p.y1 / float(font->atlasHeight);
        g.advance = p.xadvance;
        font->glyphs[char32_t(cps[i])] = g;
    }
    // Shared by all fonts and atlases, so no two bakes have the same version; 0 is left for a font
    // never baked.
    static std::uint64_t versions = 0;
    font->version = ++versions;
    // The map holds pointers, so this reference survives later bakes and lasts as long as the
    // atlas.
    return *baked_.emplace(pixelSize, std::move(font)).first->second;
}

float FontAtlas::Kerning(int pixelSize, char32_t a, char32_t b) const {
    const stbtt_fontinfo& info = face_->info;
    float scale = stbtt_ScaleForMappingEmToPixels(&info, float(std::clamp(pixelSize, 4, 256)));
    return stbtt_GetCodepointKernAdvance(&info, int(a), int(b)) * scale;
}

}  // namespace eng::backend
