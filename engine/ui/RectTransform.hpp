#pragma once
#include <array>

#include "engine/core/Component.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Types.hpp"

namespace eng {

// The layout a rectangle is set to; copies take all of it.
struct RectTransformSettings {
    bool operator==(const RectTransformSettings&) const = default;

protected:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchoredPosition_{0, 0};
    mutable Vector2 written_{0, 0};  // local x, y last written into the Transform
    mutable bool hasWritten_ = false;
};

// The rectangle of a UI element inside its parent's rectangle: anchors (fractions of the parent
// rectangle), a pivot (fraction of its own), the pivot's position relative to the anchors, and the
// size beyond what the anchors span. It drives the object's Transform local x and y; a move made on
// the Transform directly is taken back into the anchored position, so both views stay one.
class RectTransform : public Component, public RectTransformSettings {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors at both corners of the parent, no margin.
    void Stretch();

    // In local space: the pivot is the origin.
    Rect rect() const;
    Vector2 size() const { return rect().Size(); }
    // Corners in world space, which is screen pixels on an overlay canvas: bottom left, top left,
    // top right, bottom right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Axis-aligned screen bounds of the corners.
    Rect ScreenRect() const;

    RectTransform* parentRect() const;

    // Writes the layout into the Transform (after a parent resize); the UI does this every frame.
    void ApplyLayout();

private:
    Vector2 ParentSize() const;
    Vector2 Reference() const;  // where the anchored position is measured from, in parent space
    void Adopt() const;
    void Write();
    // A settings change: takes in any move of the Transform first, writes the new layout after.
    template <class F>
    void Change(F f) {
        Adopt();
        f();
        Write();
    }

};

// Screen and local coordinates. Canvases draw over the screen, so no camera is involved.
namespace RectTransformUtility {
// The screen point on the rectangle's plane, in its local space; false when the plane is edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
}  // namespace RectTransformUtility

}  // namespace eng
