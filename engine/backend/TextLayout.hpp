#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/Graphic.hpp"

namespace eng::backend {

class FontAtlas;

struct TextSettings {
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color = Color::white;  // of text outside colour tags
    bool richText = true;  // <color=#rrggbb[aa]|name>, <b>, <i>, <size=n> and their closing tags
    bool wrap = true;      // else lines run past the right edge
    float lineSpacing = 1;
};

// One glyph to draw: a quad in pixels (y down) and its place in the atlas of `pixelSize`.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
    int pixelSize;
};

struct TextBlock {
    std::vector<GlyphQuad> quads;
    int lines = 0;
    float width = 0;   // widest line
    float height = 0;  // all lines
};

// Pieces of one text in their own colours (the UI splits texts at their colour tags). Other tags
// may still sit in them and may open in one piece and close in a later one.
struct TextSpan {
    std::string_view text;
    Color color;
};

// Lays text out inside `rect` (pixels, top-left origin, y down).
TextBlock LayoutText(FontAtlas& font, std::string_view text, const Rect& rect, const TextSettings& settings);
TextBlock LayoutText(FontAtlas& font, std::span<const TextSpan> spans, const Rect& rect,
                     const TextSettings& settings);

}  // namespace eng::backend
