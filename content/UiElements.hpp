#pragma once
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"

namespace content {

// A screen's canvas at 1920 x 1080, drawn in `order` among the screens.
inline eng::SceneObject* ScreenCanvas(const char* name, int order) {
    auto* o = eng::SceneObject::Create(name);
    auto* canvas = o->AddComponent<eng::Canvas>();
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = order;
    return o;
}

// A UI element of `size` pinned by its centre to `anchor` of its parent, at `position` from it.
inline eng::RectTransform* Element(const std::string& name, eng::Transform& parent, eng::Vector2 anchor,
                                   eng::Vector2 position, eng::Vector2 size) {
    auto* o = eng::SceneObject::Create(name, &parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

// A flat button: a tinted image with a white caption across it.
inline eng::Button* TextButton(const std::string& name, eng::Transform& parent, eng::Vector2 anchor,
                               eng::Vector2 position, eng::Vector2 size, eng::Color color, const std::string& caption,
                               int fontSize = 48) {
    auto* rt = Element(name, parent, anchor, position, size);
    auto* image = rt->sceneObject().AddComponent<eng::Image>();
    image->color = color;
    auto* label = Element("Label", rt->transform(), {0.5f, 0.5f}, {0, 0}, size);
    auto* text = label->sceneObject().AddComponent<eng::Text>();
    text->text = caption;
    text->fontSize = fontSize;
    text->alignment = eng::TextAnchor::MiddleCenter;
    text->color = eng::Color::white;
    text->raycastTarget = false;
    auto* button = rt->sceneObject().AddComponent<eng::Button>();
    button->targetGraphic = image;
    return button;
}

}  // namespace content
