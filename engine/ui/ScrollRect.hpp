#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {

// A scroll view: dragging moves `content` inside `viewport` (the scroll view's own rectangle when not
// set); on release it coasts with its velocity and, when elastic, springs back inside the view.
// Moves run in real time, so a paused game still scrolls.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;       // spring-back time
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Event<Vector2> onValueChanged;    // the normalised position, after every move

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool isDragging() const { return dragging_; }

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
    float verticalNormalizedPosition() const { return NormalizedAlong(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAlong(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAlong(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* View() const;
    Rect ViewBounds() const;     // in the view's space
    Rect ContentBounds() const;  // in the view's space, grown to the view where smaller
    Vector2 CalculateOffset(Vector2 delta) const;
    float NormalizedAlong(int axis) const;
    void SetNormalizedAlong(float value, int axis);
    void SetContentPosition(Vector2 position);

    Vector2 velocity_{0, 0};
    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 previousPosition_{0, 0};
    Vector2 previousNormalized_{-1, -1};
};

}  // namespace eng
