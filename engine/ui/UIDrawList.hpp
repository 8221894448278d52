#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/Graphic.hpp"

namespace eng {

class Canvas;

// What a drawing backend needs of one graphic, in screen pixels (origin bottom left, y up).
struct UIDrawItem {
    enum class Kind { Image, RawImage, Text };
    Kind kind = Kind::Image;
    Ref<Graphic> source;
    std::array<Vector2, 4> corners{};  // bottom left, top left, top right, bottom right
    Rect screenRect;                   // bounds of the corners
    std::optional<Rect> clipRect;      // masks above it leave only this
    Color color;                       // alpha multiplied by the canvas groups above
    std::shared_ptr<Material> material;
    // Image
    std::shared_ptr<Sprite> sprite;
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // clamped to [0, 1]
    bool fillClockwise = true;
    bool preserveAspect = false;
    // RawImage
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    // Text: runs carry their colours, with the group alpha applied
    std::vector<TextRun> runs;
    float pixelFontSize = 0;  // the font size times the element's scale on screen
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;
};

struct UIDrawCanvas {
    Ref<Canvas> canvas;
    int sortingOrder = 0;
    float scale = 1;
    std::vector<UIDrawItem> items;  // in draw order: later items cover earlier ones
};

// Every root canvas, lowest sorting order first, with its graphics in draw order. Call it after the
// UI's layout (PreRender), as a drawing backend does in FramePhase::Render.
std::vector<UIDrawCanvas> BuildUIDrawList();

}  // namespace eng
