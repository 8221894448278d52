#pragma once
// Small canvases for the UI tests: a 1920x1080 screen with a canvas of the same reference size, so
// canvas units are screen pixels.
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace uitest {

inline eng::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    eng::Input::Current().SetScreenSize(1920, 1080);
    auto* o = eng::SceneObject::Create(name);
    auto* c = o->AddComponent<eng::Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

// A centred element of the given size at anchored position `pos` under `parent`.
inline eng::RectTransform* MakeRect(const std::string& name, eng::Transform& parent, eng::Vector2 size,
                                    eng::Vector2 pos = {0, 0}) {
    auto* o = eng::SceneObject::Create(name, &parent);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

inline eng::Image* MakeImage(const std::string& name, eng::Transform& parent, eng::Vector2 size,
                             eng::Vector2 pos = {0, 0}) {
    auto* rt = MakeRect(name, parent, size, pos);
    return rt->sceneObject().AddComponent<eng::Image>();
}

// Screen point of a canvas-space position on a 1920x1080 canvas centred on the screen.
inline eng::Vector2 Screen(eng::Vector2 canvasPos) { return canvasPos + eng::Vector2(960, 540); }

}  // namespace uitest
