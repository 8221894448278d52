#pragma once
// A 1920x1080 screen with a canvas of the same reference size: canvas units are screen pixels, and
// canvas point (0, 0) is the screen's centre.
#include "engine/core/SceneObject.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace uikit {

inline eng::Canvas* MakeCanvas() {
    eng::Screen::SetSize(1920, 1080);
    return eng::SceneObject::Create("Canvas")->AddComponent<eng::Canvas>();
}

inline eng::RectTransform* MakeRect(const std::string& name, eng::Transform& parent, eng::Vector2 size,
                                    eng::Vector2 pos = {0, 0}) {
    auto* rt = eng::SceneObject::Create(name, &parent)->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

inline eng::Image* MakeImage(const std::string& name, eng::Transform& parent, eng::Vector2 size,
                             eng::Vector2 pos = {0, 0}) {
    return MakeRect(name, parent, size, pos)->sceneObject().AddComponent<eng::Image>();
}

inline eng::Vector2 ScreenPoint(eng::Vector2 canvasPos) { return canvasPos + eng::Vector2(960, 540); }

}  // namespace uikit
