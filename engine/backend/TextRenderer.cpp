/*
 * Draws text by laying it out and sending its glyph quads to Draw2D. Each pixel size has its own
 * atlas page, which Texture uploads on first use and again when the bake's version differs from
 * the uploaded one. The GL calls need a current context, in the destructor too.
 */
#include "engine/backend/TextRenderer.hpp"

#include "engine/backend/Draw2D.hpp"
#include "engine/backend/FontFile.hpp"

namespace eng::backend {

std::unique_ptr<TextRenderer> TextRenderer::Create() {
    std::filesystem::path path = FindDejaVuSans();
    if (path.empty()) return nullptr;
    auto font = FontAtlas::Load(path);
    if (!font) return nullptr;
    std::unique_ptr<TextRenderer> r(new TextRenderer());
    r->font_ = std::move(font);
    return r;
}

TextRenderer::~TextRenderer() {
    for (auto& [size, page] : pages_) glDeleteTextures(1, &page.texture);
}

GLuint TextRenderer::Texture(int pixelSize) {
    const BakedFont& baked = font_->Bake(pixelSize);
    // Keyed by the size the bake reports, not the one asked for, so requests that end in the same
    // bake share a texture.
    Page& page = pages_[baked.pixelSize];
    if (page.texture && page.version == baked.version) return page.texture;
    if (!page.texture) glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    // Rows are packed bytes; the default alignment of 4 would read a width of 510 as 512 and skew
    // the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, baked.atlasWidth, baked.atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 baked.coverage.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    page.version = baked.version;
    return page.texture;
}

TextBlock TextRenderer::Draw(Draw2D& draw, std::string_view text, const Rect& rect, const TextSettings& settings,
                             float alpha) {
    // Layout looks up the block's glyphs before Emit fetches a texture, so a new atlas version
    // from those lookups is uploaded before the first quad.
    TextBlock block = LayoutText(*font_, text, rect, settings);
    Emit(draw, block, alpha);
    return block;
}

TextBlock TextRenderer::Draw(Draw2D& draw, std::span<const TextSpan> spans, const Rect& rect,
                             const TextSettings& settings, float alpha) {
    TextBlock block = LayoutText(*font_, spans, rect, settings);
    Emit(draw, block, alpha);
    return block;
}

void TextRenderer::Emit(Draw2D& draw, const TextBlock& block, float alpha) {
    for (const GlyphQuad& q : block.quads) {
        Color c = q.color;
        c.a *= alpha;
        draw.Quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, c, Texture(q.pixelSize), true);
    }
}

}  // namespace eng::backend
