#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"

namespace eng::backend {

class FontAtlas;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

struct TextSettings {
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color = Color::white;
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

// Lays text out inside `rect` (pixels, top-left origin, y down).
TextBlock LayoutText(FontAtlas& font, std::string_view text, const Rect& rect, const TextSettings& settings);

}  // namespace eng::backend
