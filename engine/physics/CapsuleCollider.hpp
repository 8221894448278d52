#pragma once
#include "engine/physics/Collider.hpp"

namespace eng {

// A capsule along one local axis; height is end to end, hemispheres included.
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value) { center_ = value; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float value) { radius_ = value; ShapeChanged(); }
    float height() const { return height_; }
    void SetHeight(float value) { height_ = value; ShapeChanged(); }
    // 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int value) { direction_ = value; ShapeChanged(); }

private:
    Vector3 center_{0.f};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace eng
