/*
 * Sizes and places a root canvas so that its rectangle covers the screen in canvas units. Awake
 * takes a creation number and makes sure there is a RectTransform, OnEnable registers with the
 * EventSystem and does a first layout, and later UpdateGeometry calls follow the current screen
 * size. ScaleForScreen supplies the factor between canvas units and pixels.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {
namespace {
uint64_t nextCanvasOrder = 1;
}

// Blends the width and height ratios in log space: a 3840x1080 screen against 1920x1080 gives logs
// 1 and 0, so a match of 0.5 yields 2^0.5, about 1.41. Unusable sizes or factors fall back to 1,
// because UpdateGeometry divides by the result.
float Canvas::ScaleForScreen(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.f;
    float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::currentScale() const { return ScaleForScreen(Screen::width(), Screen::height()); }

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->sceneObject().GetComponent<Canvas>()) return false;
    return true;
}

RectTransform& Canvas::rectTransform() const {
    auto* rt = sceneObject().GetComponent<RectTransform>();
    if (!rt) rt = sceneObject().AddComponent<RectTransform>();
    return *rt;
}

void Canvas::UpdateGeometry() {
    // The flag blocks re-entry, should a setter or ApplyLayout below lead back here.
    if (updating_ || !isRootCanvas()) return;
    updating_ = true;
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    float s = ScaleForScreen(Screen::width(), Screen::height());
    RectTransform& rt = rectTransform();
    if (rt.anchorMin() != Vector2(0, 0) || rt.anchorMax() != Vector2(0, 0)) rt.SetAnchors({0, 0}, {0, 0});
    if (rt.pivot() != Vector2(0.5f, 0.5f)) rt.SetPivot({0.5f, 0.5f});
    // At scale 2 a 3840x2160 screen gives a size of 1920x1080 canvas units.
    if (rt.sizeDelta() != screen / s) rt.SetSizeDelta(screen / s);
    Transform& t = transform();
    Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0);
    if (t.position() != centre) t.SetPosition(centre);
    if (t.localScale() != Vector3(s, s, 1)) t.SetLocalScale({s, s, 1});
    if (t.localRotation() != Quaternion(1, 0, 0, 0)) t.SetLocalRotation(Quaternion(1, 0, 0, 0));
    rt.ApplyLayout();
    updating_ = false;
}

void Canvas::Awake() {
    order_ = nextCanvasOrder++;
    rectTransform();
}

void Canvas::OnEnable() {
    Runtime::Current().GetSubsystem<EventSystem>().Register(*this);
    UpdateGeometry();
}

void Canvas::OnDisable() {
    if (auto* es = Runtime::Current().FindSubsystem<EventSystem>()) es->Unregister(*this);
}

}  // namespace eng
