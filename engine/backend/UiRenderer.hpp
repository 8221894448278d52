#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/backend/Draw2D.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Texture;
struct UIDrawItem;
}  // namespace eng

namespace eng::backend {

class TextRenderer;

// Draws the UI canvases over the 3-D frame, lowest sorting order first: images (sprites, colour,
// sliced borders, fill), raw images and text, with canvas-group alpha and mask clipping.
class UiRenderer {
public:
    // Null (logged) when the 2-D shader cannot be built. Without the font texts are skipped.
    static std::unique_ptr<UiRenderer> Create();
    ~UiRenderer();

    void Draw(int width, int height);

    // The GPU texture of a texture or render target, from the 3-D renderer, which keeps them;
    // 0 leaves the element out.
    std::function<GLuint(const Texture&)> textures;

    // Where a point of the element's rectangle ((0, 0) bottom left, (1, 1) top right) falls on
    // the screen, in Draw2D's pixels (y down), following the element's corners.
    static Vector2 MapPoint(const UIDrawItem& item, Vector2 unit, int screenHeight);
    // The part of the unit square that a filled image shows, as a convex polygon (counter-clockwise
    // or clockwise; a fan from the first point). Empty when nothing shows.
    static std::vector<Vector2> FillPolygon(int method, int origin, float amount, bool clockwise);

private:
    UiRenderer() = default;
    void DrawImage(const UIDrawItem& item, float canvasScale);
    void DrawRawImage(const UIDrawItem& item);
    void DrawText(const UIDrawItem& item);
    // The scene's text meshes, over the 3-D frame and under the canvases.
    void DrawWorldTexts();
    void DrawPolygon(const UIDrawItem& item, const std::vector<Vector2>& unit, const Rect& uv, GLuint texture);
    GLuint TextureOf(const Texture* texture);

    Draw2D draw_;
    std::unique_ptr<TextRenderer> text_;
    int width_ = 1, height_ = 1;
};

}  // namespace eng::backend
