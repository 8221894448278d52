#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/ui/RenderRefs.hpp"

namespace eng {

class Canvas;
class RectTransform;

// Something a canvas draws over its rectangle; a raycast target takes touches.
class Graphic : public Behaviour {
public:
    Color color = Color::white;
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // none: the UI's default

    RectTransform* rectTransform() const;
    // The root canvas this graphic draws on, or null.
    Canvas* canvas() const;
};

// Colour tags: the tag's colour replaces the text's own for the characters inside it.
struct TextRun {
    std::string text;
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: the edge or corner it starts from.
    int fillOrigin = 0;
    float fillAmount = 1;  // read clamped to [0, 1]
    bool fillClockwise = true;
    bool preserveAspect = false;
};

// A texture drawn as is, through a UV rectangle.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    std::string font = "DejaVuSans";

    // The text split by colour: <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name> ... </color>,
    // nested. A tag that is not well formed stays in the text as written.
    std::vector<TextRun> Runs() const;
    static std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor);
};

}  // namespace eng
