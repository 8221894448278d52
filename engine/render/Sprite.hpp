#pragma once
#include <memory>
#include <string>

#include "engine/math/Rect.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

// A rectangle of a texture, in pixels, as UI images draw it.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::shared_ptr<Texture> tex, Rect pixelRect, Vector2 spritePivot = {0.5f, 0.5f},
           float unitsPixels = 100.f)
        : texture(std::move(tex)), rect(pixelRect), pivot(spritePivot), pixelsPerUnit(unitsPixels) {}

    // The whole texture when rect is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f) {
        if (texture && rect.width <= 0 && rect.height <= 0)
            rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
    }

    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};  // 0..1 of rect
    float pixelsPerUnit = 100.f;
    Vector4 border{0.f};  // left, bottom, right, top in pixels, for sliced drawing

    // rect in 0..1 texture coordinates.
    Rect uvRect() const {
        if (!texture || texture->width() == 0 || texture->height() == 0) return Rect(0, 0, 1, 1);
        float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
    }
};

}  // namespace eng
