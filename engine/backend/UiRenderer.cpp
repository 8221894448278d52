/*
 * Draws the labels of the 3D world and then the UI's draw list over them, in screen pixels. Draw
 * stores the size, builds the list and, item by item, sets the clip and hands over to the image,
 * raw image or text routine. Images are described as points in a unit square, which MapPoint
 * carries to the item's four corners, so rotated elements work too; text uses the upright screen
 * bounds. The list counts y upwards and the drawing downwards, so each path flips it once, using
 * height_.
 */
#include "engine/backend/UiRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/backend/TextRenderer.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/ui/UIDrawList.hpp"

namespace eng::backend {
namespace {
constexpr float kPi = 3.14159265358979f;

Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

// Where the ray from c (inside or on the edge of the unit square) at `angle` leaves the square.
Vector2 RayToSquare(Vector2 c, float angle) {
    // t is the distance to the nearest side the ray heads for: from (0.5, 0.5) at angle 0 it is
    // 0.5, which gives (1, 0.5). A component within 1e-6 of zero is skipped, which avoids dividing
    // by almost nothing.
    Vector2 d(std::cos(angle), std::sin(angle));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * std::max(0.f, t);
}

// A sector of the unit square seen from c: from `start` turning by `sweep` (radians, positive
// counter-clockwise), with the square's corners in between so the edges stay straight.
std::vector<Vector2> Sector(Vector2 c, float start, float sweep) {
    // c leads the list so the points can be drawn as a fan round it, even when a sweep over half a
    // turn makes the outline concave.
    std::vector<Vector2> pts{c, RayToSquare(c, start)};
    const Vector2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<float> between;
    for (Vector2 k : corners) {
        Vector2 d = k - c;
        // A quarter fill has c on a corner, and that corner has no direction from c.
        if (glm::length(d) < 1e-6f) continue;
        float a = std::atan2(d.y, d.x);
        // Angle along the sweep, in (0, |sweep|).
        float along = sweep >= 0 ? a - start : start - a;
        along = std::fmod(along, 2 * kPi);
        if (along < 0) along += 2 * kPi;
        // Corners on the first or last ray are dropped, since those rays add them already. From
        // (0, 0) with start pi/2 and sweep -pi/2, just (1, 1) remains, at pi/4, and the result is
        // the whole square.
        if (along > 1e-5f && along < std::fabs(sweep) - 1e-5f) between.push_back(along);
    }
    std::sort(between.begin(), between.end());
    for (float along : between) pts.push_back(RayToSquare(c, start + (sweep >= 0 ? along : -along)));
    pts.push_back(RayToSquare(c, start + sweep));
    return pts;
}

TextSettings SettingsFor(const UIDrawItem& item) {
    TextSettings s;
    s.fontSize = std::max(1, int(std::lround(item.pixelFontSize)));
    s.alignment = item.alignment;
    s.color = item.color;
    auto* text = dynamic_cast<Text*>(item.source.Get());
    s.richText = !text || text->supportRichText;
    return s;
}
}  // namespace

std::unique_ptr<UiRenderer> UiRenderer::Create() {
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    if (!r->draw_.Init()) return nullptr;
    // May be null when no font loads; images still draw, and both text routines check for it.
    r->text_ = TextRenderer::Create();
    return r;
}

UiRenderer::~UiRenderer() = default;

// Blends between the four corners: first along the bottom and top edges by u.x, then between these
// by u.y. At a screen height of 600, a point 100 above the bottom becomes 500.
Vector2 UiRenderer::MapPoint(const UIDrawItem& item, Vector2 u, int screenHeight) {
    // corners: bottom left, top left, top right, bottom right
    Vector2 bottom = Lerp(item.corners[0], item.corners[3], u.x);
    Vector2 top = Lerp(item.corners[1], item.corners[2], u.x);
    Vector2 p = Lerp(bottom, top, u.y);
    return Vector2(p.x, float(screenHeight) - p.y);
}

// Returns the visible part of the unit square, y up, for a fill amount clamped to 0..1. An empty
// result means nothing to draw, and DrawPolygon drops it; an unknown method ends the same way.
std::vector<Vector2> UiRenderer::FillPolygon(int method, int origin, float amount, bool clockwise) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0) return {};
    using M = Image::FillMethod;
    switch (M(method)) {
        case M::Horizontal: {
            // Origin 1 fills from the far side: 0.25 covers x 0.75 to 1, otherwise 0 to 0.25.
            float x0 = origin == 1 ? 1 - amount : 0, x1 = origin == 1 ? 1 : amount;
            return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
        }
        case M::Vertical: {
            float y0 = origin == 1 ? 1 - amount : 0, y1 = origin == 1 ? 1 : amount;
            return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
        }
        case M::Radial90: {
            // Origins: bottom left, top left, top right, bottom right; clockwise starts on the
            // edge that comes first going clockwise round the corner.
            const Vector2 centres[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float cwStart[] = {kPi / 2, 0, -kPi / 2, kPi};
            int o = std::clamp(origin, 0, 3);
            // Counter-clockwise starts on the corner's other edge, a quarter turn back. Origin 0
            // clockwise at 0.5 turns from pi/2 to pi/4, the triangle (0, 0), (0, 1), (1, 1).
            float sweep = amount * kPi / 2;
            return clockwise ? Sector(centres[o], cwStart[o], -sweep)
                             : Sector(centres[o], cwStart[o] - kPi / 2, sweep);
        }
        case M::Radial180: {
            // Origins: bottom, left, top, right edge.
            const Vector2 centres[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float cwStart[] = {kPi, kPi / 2, 0, -kPi / 2};
            int o = std::clamp(origin, 0, 3);
            float sweep = amount * kPi;
            return clockwise ? Sector(centres[o], cwStart[o], -sweep) : Sector(centres[o], cwStart[o] - kPi, sweep);
        }
        case M::Radial360: {
            if (amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Origins: bottom, right, top, left.
            const float start[] = {-kPi / 2, 0, kPi / 2, kPi};
            float a = start[std::clamp(origin, 0, 3)];
            // From the top, clockwise at 0.25: pi/2 down to 0, the upper right quarter.
            float sweep = amount * 2 * kPi;
            return Sector(Vector2(0.5f, 0.5f), a, clockwise ? -sweep : sweep);
        }
    }
    return {};
}

GLuint UiRenderer::TextureOf(const Texture* texture) {
    if (!texture) return draw_.white();  // a plain colour
    // 0 stands for a texture that can't be drawn, and the callers then leave the item out.
    return textures ? textures(*texture) : 0;
}

void UiRenderer::DrawPolygon(const UIDrawItem& item, const std::vector<Vector2>& unit, const Rect& uv,
                             GLuint texture) {
    if (unit.size() < 3) return;
    std::vector<Vertex2D> v;
    v.reserve(unit.size());
    // Each unit point picks both the place on screen and the texture coordinate, so a partial fill
    // cuts the picture off instead of squeezing it.
    for (Vector2 u : unit) {
        Vector2 p = MapPoint(item, u, height_);
        v.push_back(Draw2D::MakeVertex(p.x, p.y, uv.x + u.x * uv.width, uv.y + u.y * uv.height, item.color));
    }
    draw_.Fan(v.data(), int(v.size()), texture);
}

void UiRenderer::DrawImage(const UIDrawItem& item, float canvasScale) {
    const Sprite* sprite = item.sprite.get();
    GLuint texture = TextureOf(sprite ? sprite->texture.get() : nullptr);
    if (!texture) return;
    Rect uv = sprite ? sprite->uvRect() : Rect(0, 0, 1, 1);

    if (item.imageType == Image::Type::Filled) {
        DrawPolygon(item, FillPolygon(int(item.fillMethod), item.fillOrigin, item.fillAmount, item.fillClockwise), uv,
                    texture);
        return;
    }
    Vector4 border = sprite ? sprite->border : Vector4(0.f);
    // The positive size matters because the borders are divided by it below; a sliced image
    // without borders is drawn as one piece.
    bool sliced = item.imageType == Image::Type::Sliced && sprite && glm::length(border) > 0 &&
                  item.screenRect.width > 0 && item.screenRect.height > 0;
    if (!sliced) {
        // Tiled images stretch like simple ones.
        Rect inner(0, 0, 1, 1);
        if (item.preserveAspect && sprite && sprite->rect.height > 0 && item.screenRect.height > 0) {
            float want = sprite->rect.width / sprite->rect.height;
            float have = item.screenRect.width / item.screenRect.height;
            if (have > want) inner = Rect((1 - want / have) / 2, 0, want / have, 1);
            else inner = Rect(0, (1 - have / want) / 2, 1, have / want);
        }
        DrawPolygon(item, {inner.Min(), {inner.XMax(), inner.y}, inner.Max(), {inner.x, inner.YMax()}}, uv, texture);
        return;
    }
    // Nine pieces: the borders keep their size on screen (scaled with the canvas), the middle stretches.
    float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
    // Cuts in the unit square. A left border of 10 at scale 2 on an element 200 wide gives 0.1.
    float bx[4] = {0, border.x * canvasScale / item.screenRect.width,
                   1 - border.z * canvasScale / item.screenRect.width, 1};
    float by[4] = {0, border.y * canvasScale / item.screenRect.height,
                   1 - border.w * canvasScale / item.screenRect.height, 1};
    // With cuts at 0.7 and 0.4 both become 0.55; the middle column is then empty and skipped in
    // the loop.
    if (bx[1] > bx[2]) bx[1] = bx[2] = (bx[1] + bx[2]) / 2;  // borders wider than the element meet
    if (by[1] > by[2]) by[1] = by[2] = (by[1] + by[2]) / 2;
    // The same cuts in the texture, unscaled and divided by the whole texture's size: 10 of 64
    // texels move the cut by 0.156.
    float ux[4] = {uv.x, uv.x + border.x / tw, uv.XMax() - border.z / tw, uv.XMax()};
    float uy[4] = {uv.y, uv.y + border.y / th, uv.YMax() - border.w / th, uv.YMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (bx[i + 1] <= bx[i] || by[j + 1] <= by[j]) continue;
            Vector2 corners[4] = {{bx[i], by[j]}, {bx[i + 1], by[j]}, {bx[i + 1], by[j + 1]}, {bx[i], by[j + 1]}};
            Vector2 uvs[4] = {{ux[i], uy[j]}, {ux[i + 1], uy[j]}, {ux[i + 1], uy[j + 1]}, {ux[i], uy[j + 1]}};
            Vertex2D v[4];
            for (int k = 0; k < 4; ++k) {
                Vector2 p = MapPoint(item, corners[k], height_);
                v[k] = Draw2D::MakeVertex(p.x, p.y, uvs[k].x, uvs[k].y, item.color);
            }
            draw_.Fan(v, 4, texture);
        }
}

void UiRenderer::DrawRawImage(const UIDrawItem& item) {
    GLuint texture = TextureOf(item.texture.get());
    if (!texture) return;
    DrawPolygon(item, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, item.uvRect, texture);
}

void UiRenderer::DrawText(const UIDrawItem& item) {
    if (!text_ || item.runs.empty()) return;
    // Text is laid out upright in the element's screen bounds.
    Rect r = item.screenRect;
    Rect box(r.x, float(height_) - r.YMax(), r.width, r.height);
    std::vector<TextSpan> spans;
    spans.reserve(item.runs.size());
    for (auto& run : item.runs) spans.push_back(TextSpan{run.text, run.color});
    text_->Draw(draw_, spans, box, SettingsFor(item));
}

void UiRenderer::DrawWorldTexts() {
    if (!text_) return;
    // The camera drawn last onto the screen is the one the player sees.
    Camera* view = nullptr;
    // On equal depth the later camera in the list wins; cameras that render to a texture don't
    // count.
    for (Camera* c : Camera::allCameras())
        if (!c->targetTexture && (!view || c->depth >= view->depth)) view = c;
    if (!view) return;
    // Pixels per unit of size at distance 1: height 600 and a 60 degree view give about 520, so
    // size 0.5 at distance 10 comes to 26 pixels.
    const float focal = float(height_) / (2 * std::tan(view->fieldOfView * 0.5f * 3.14159265f / 180));
    for (TextMesh* mesh : FindObjectsOfType<TextMesh>()) {
        if (mesh->text.empty() || mesh->color.a <= 0) continue;
        // A billboard: the line always faces the screen, sized by its distance.
        const Vector3 p = view->WorldToViewportPoint(mesh->transform().position());
        if (p.z <= view->nearClipPlane || p.z > 250) continue;
        const int pixels = int(std::lround(mesh->characterSize * focal / p.z));
        if (pixels < 6) continue;
        TextSettings settings;
        settings.fontSize = std::min(pixels, 160);
        settings.alignment = TextAnchor::MiddleCenter;
        settings.color = mesh->color;
        settings.wrap = false;
        const float x = p.x * float(width_), y = (1 - p.y) * float(height_);
        // text.size() counts bytes, so w is a rough guess, but the text is centred without
        // wrapping and lands on (x, y) whatever the box measures.
        const float w = float(settings.fontSize) * float(mesh->text.size()) + 8, h = float(settings.fontSize) * 1.5f;
        text_->Draw(draw_, mesh->text, Rect(x - w * 0.5f, y - h * 0.5f, w, h), settings);
    }
}

void UiRenderer::Draw(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    std::vector<UIDrawCanvas> canvases = BuildUIDrawList();
    draw_.Begin(width_, height_);
    DrawWorldTexts();
    for (const UIDrawCanvas& canvas : canvases) {
        for (const UIDrawItem& item : canvas.items) {
            // Text is let through since its runs have colours of their own.
            if (item.color.a <= 0 && item.kind != UIDrawItem::Kind::Text) continue;
            if (item.clipRect) {
                const Rect& c = *item.clipRect;
                Rect clip(c.x, float(height_) - c.YMax(), c.width, c.height);
                draw_.SetClip(&clip);
            } else {
                // Without this the item would inherit the clip of the one before it.
                draw_.SetClip(nullptr);
            }
            switch (item.kind) {
                case UIDrawItem::Kind::Image: DrawImage(item, canvas.scale); break;
                case UIDrawItem::Kind::RawImage: DrawRawImage(item); break;
                case UIDrawItem::Kind::Text: DrawText(item); break;
            }
        }
    }
    draw_.End();
}

}  // namespace eng::backend
