/*
 * Works out a UI rectangle from its parent's rectangle and its own settings, and keeps the
 * Transform's local x and y in step with the anchored position. Setters go through Change: Adopt
 * takes in a direct move of the Transform, the setting changes, then Write stores the new place.
 * The shared written_ holds the x and y last stored or taken in, and a difference from it is how a
 * direct move is noticed. Sizes are computed up the parent chain on request, so after a parent's
 * resize ApplyLayout must run to bring the position up to date.
 */
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace eng {

RectTransform::RectTransform(const RectTransform& other)
    : Component(other), RectTransformSettings(other) {
    // Takes in a move of the original's Transform that its settings have not seen yet.
    anchoredPosition_ = other.anchoredPosition();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* p = parentRect();
    return p ? p->rect().Size() : Vector2(0, 0);
}

Vector2 RectTransform::Reference() const {
    RectTransform* p = parentRect();
    if (!p) return {0, 0};
    Rect pr = p->rect();
    // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.5 give 0.5, so
    // in a parent spanning -100 to 100 the reference is -100 + 200 * 0.5 = 0.
    Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.Min() + pr.Size() * anchor;
}

Rect RectTransform::rect() const {
    // The canvas call comes before the size is read, so the result includes whatever it changes in
    // this rectangle's settings.
    if (!parentRect())
        if (auto* canvas = sceneObject().GetComponent<Canvas>()) canvas->UpdateGeometry();
    // In a parent 400 wide, anchors 0 and 1 with a sizeDelta of -20 give 380; equal anchors span
    // nothing, so sizeDelta is then the whole size.
    Vector2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-pivot_ * size, size);
}

void RectTransform::Adopt() const {
    Vector3 local = transform().localPosition();
    Vector2 now(local.x, local.y);
    // An unmoved Transform keeps its anchored position even if the parent has resized since.
    // Recomputing it here would turn the resize into a shift of the anchored position.
    if (hasWritten_ && now == written_) return;
    hasWritten_ = true;
    // The Transform was moved itself, or stood somewhere before this rectangle was added: that place
    // is the anchored position.
    anchoredPosition_ = now - Reference();
    written_ = now;
}

Vector2 RectTransform::anchoredPosition() const {
    Adopt();
    return anchoredPosition_;
}

void RectTransform::Write() {
    Vector2 p = Reference() + anchoredPosition_;
    Vector3 local = transform().localPosition();
    // The layout owns only x and y, so z is carried over, and a Transform already in place is not
    // set again.
    if (!hasWritten_ || local.x != p.x || local.y != p.y) transform().SetLocalPosition({p.x, p.y, local.z});
    written_ = p;
    hasWritten_ = true;
}

void RectTransform::ApplyLayout() {
    // Adopt must come first, or Write would overwrite a move made directly on the Transform.
    Adopt();
    Write();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Change([&] { anchoredPosition_ = v; });
}
void RectTransform::SetAnchorMin(Vector2 v) {
    Change([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Change([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Change([&] { anchorMin_ = min, anchorMax_ = max; });
}
void RectTransform::SetPivot(Vector2 v) {
    Change([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Change([&] { sizeDelta_ = v; });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 s = sizeDelta_;
    // Solves the size formula of rect() for sizeDelta: for 300 in a parent 400 wide with anchors
    // 0.25 and 0.75, the anchors span 200, so sizeDelta becomes 100.
    s[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(s);
}

void RectTransform::Stretch() {
    Change([&] {
        anchorMin_ = {0, 0};
        anchorMax_ = {1, 1};
        sizeDelta_ = {0, 0};
        anchoredPosition_ = {0, 0};
    });
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.XMin(), r.YMin(), 0}), t.TransformPoint({r.XMin(), r.YMax(), 0}),
            t.TransformPoint({r.XMax(), r.YMax(), 0}), t.TransformPoint({r.XMax(), r.YMin(), 0})};
}

Rect RectTransform::ScreenRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Every corner is compared because under rotation or negative scale any of them can be the
    // outermost.
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint) {
    // A ray into the screen through the point, met with the rectangle's plane.
    const Transform& t = rect.transform();
    Vector3 normal = t.rotation() * Vector3(0, 0, 1);
    Vector3 origin(screenPoint.x, screenPoint.y, 0);
    Vector3 dir(0, 0, 1);
    float denom = glm::dot(normal, dir);
    if (std::abs(denom) < 1e-6f) return false;
    // Solves for the distance at which the ray meets the plane through the rectangle's position;
    // the division is why an edge-on plane was turned away above.
    float d = glm::dot(t.position() - origin, normal) / denom;
    Vector3 local = t.InverseTransformPoint(origin + dir * d);
    localPoint = {local.x, local.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    Rect r = rect.rect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

}  // namespace RectTransformUtility

}  // namespace eng
