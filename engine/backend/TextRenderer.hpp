#pragma once
#include <map>
#include <memory>
#include <string_view>

#include <epoxy/gl.h>

#include "engine/backend/FontAtlas.hpp"
#include "engine/backend/TextLayout.hpp"

namespace eng::backend {

class Draw2D;

// Draws laid-out text in DejaVu Sans; one atlas texture per pixel size, uploaded when baked.
class TextRenderer {
public:
    // Null (logged) when the font is missing: the UI then draws without text.
    static std::unique_ptr<TextRenderer> Create();
    ~TextRenderer();

    // alpha multiplies the text's own colours (canvas-group fades).
    TextBlock Draw(Draw2D& draw, std::string_view text, const Rect& rect, const TextSettings& settings,
                   float alpha = 1);
    TextBlock Draw(Draw2D& draw, std::span<const TextSpan> spans, const Rect& rect, const TextSettings& settings,
                   float alpha = 1);
    FontAtlas& font() { return *font_; }

private:
    TextRenderer() = default;
    GLuint Texture(int pixelSize);
    void Emit(Draw2D& draw, const TextBlock& block, float alpha);

    struct Page {
        GLuint texture = 0;
        std::uint64_t version = 0;
    };
    std::unique_ptr<FontAtlas> font_;
    std::map<int, Page> pages_;
};

}  // namespace eng::backend
