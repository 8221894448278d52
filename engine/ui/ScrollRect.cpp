/*
 * Scrolls content by changing its anchored position. OnBeginDrag records where the pointer and
 * content started, OnDrag places the content from those two points, and LateUpdate does the
 * coasting, the spring-back, the velocity estimate and the change event. Bounds are measured in
 * the view's local space, and CalculateOffset turns them into the correction that closes a gap at
 * the view's edge; dragging, springing and clamping all use it. Every move goes through
 * SetContentPosition, which holds a disabled axis still.
 */
#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/math/Mathf.hpp"

namespace eng {
namespace {
// How far content dragged past the edge follows the finger: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result approaches viewSize but never passes it. For 100 past the edge of a 200 wide
    // view: 100 * 0.55 / 200 = 0.275, 1 - 1 / 1.275 is about 0.216, so the content shows about 43
    // past.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (auto* v = viewport.Get()) return v;
    return sceneObject().GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return Rect();
    auto corners = c->GetWorldCorners();
    Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (auto& w : corners) {
        Vector3 p = v->transform().InverseTransformPoint(w);
        lo = glm::min(lo, Vector2(p.x, p.y));
        hi = glm::max(hi, Vector2(p.x, p.y));
    }
    // Content smaller than the view keeps its place: it counts as the view's size around its pivot.
    Vector2 size = hi - lo, view = ViewBounds().Size(), pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        // In a view from 0 to 300, content from 200 to 300 with pivot 1 has an excess of 200, all
        // of it added below, and counts as 0 to 300. It therefore causes no offset and stays at
        // the top.
        float excess = view[a] - size[a];
        if (excess > 0) {
            lo[a] -= excess * pivot[a];
            hi[a] += excess * (1 - pivot[a]);
        }
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0, 0);
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view = ViewBounds(), c = ContentBounds();
    Vector2 lo = c.Min(), hi = c.Max();
    bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        // The delta is a move not made yet, so callers can test a position before applying it.
        lo[a] += delta[a];
        hi[a] += delta[a];
        // A negative minOffset means a gap at the low edge: with the view starting at 0 and the
        // content at 20, it is -20, the move that closes the gap. The 0.001 margins keep rounding
        // noise from counting as a gap.
        float minOffset = view.Min()[a] - lo[a];
        float maxOffset = view.Max()[a] - hi[a];
        if (minOffset < -0.001f) offset[a] = minOffset;
        else if (maxOffset > 0.001f) offset[a] = maxOffset;
    }
    return offset;
}

float ScrollRect::NormalizedAlong(int axis) const {
    Rect view = ViewBounds(), c = ContentBounds();
    float hidden = c.Size()[axis] - view.Size()[axis];
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    if (hidden <= 0.001f) return view.Min()[axis] > c.Min()[axis] + 0.001f ? 1.f : 0.f;
    return (view.Min()[axis] - c.Min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedAlong(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = ViewBounds(), bounds = ContentBounds();
    float hidden = bounds.Size()[axis] - view.Size()[axis];
    // The inverse of NormalizedAlong: with the view starting at 0, 200 hidden and a value of 0.25,
    // the content's low edge goes to -50. The value is not clamped, so one outside 0 to 1 moves
    // the content past the edge.
    float newMin = view.Min()[axis] - value * hidden;
    Vector2 p = c->anchoredPosition();
    float moved = newMin - bounds.Min()[axis];
    if (std::abs(moved) < 0.01f) return;
    p[axis] += moved;
    SetContentPosition(p);
    velocity_[axis] = 0;
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedAlong(v.x, 0);
    SetNormalizedAlong(v.y, 1);
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    // An unchanged position is not written, so the rectangle's settings are touched only by a real
    // move.
    if (position != now) c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* v = View();
    if (!v || !content || !isActiveAndEnabled()) return;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, eventData.position, pointerStart_)) return;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* v = View();
    if (!dragging_ || !v || !content || !isActiveAndEnabled()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, eventData.position, local)) return;
    // Measured from the start of the drag rather than the last event, so the rubber-band
    // shortening below does not build up from one event to the next.
    Vector2 position = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // This puts the content flush with the edge, which is all that Clamped needs; Elastic then
    // gives back the shortened part of the overshoot.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Vector2 view = ViewBounds().Size();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view[a]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = static_cast<float>(Runtime::Current().unscaledDeltaTime());
    Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && dt > 0 && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0))) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                // SmoothDamp updates speed as it eases towards the edge, so it is stored back for
                // the next frame. This branch comes before the inertia test, so elastic content
                // springs back even with inertia off.
                position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity,
                                                Mathf::Infinity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135,
                // half a second leaves about 0.37 of the velocity, however many frames it took.
                velocity_[a] *= std::pow(decelerationRate, dt);
                // Decay alone would only creep towards zero; the cut-off brings the coasting to an
                // end.
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        // Checks the planned position against the bounds before it is applied, so clamped content
        // does not show a gap for a frame.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vector2 fresh = (c->anchoredPosition() - previousPosition_) / dt;
        // Blends in the newest speed to smooth out uneven pointer movement: a 0.02 s frame counts
        // for 20%, and from 0.1 s the new speed replaces the old one.
        velocity_ = velocity_ + (fresh - velocity_) * std::min(1.f, dt * 10);
    }
    // Recorded while idle too, so the first frame of a drag measures that frame's movement alone.
    previousPosition_ = c->anchoredPosition();
    Vector2 n = normalizedPosition();
    if (n != previousNormalized_) {
        // The starting value (-1, -1) stands for no reading yet, so the first position is stored
        // without telling listeners.
        bool first = previousNormalized_ == Vector2(-1, -1);
        previousNormalized_ = n;
        if (!first) onValueChanged.Invoke(n);
    }
}

}  // namespace eng
