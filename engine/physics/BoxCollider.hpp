/*
 * Holds a box's centre and size, initially a unit cube at the origin; setters store the value
 * before calling ShapeChanged.
 */
#pragma once
#include "engine/physics/Collider.hpp"

namespace eng {

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value) { center_ = value; ShapeChanged(); }
    Vector3 size() const { return size_; }
    void SetSize(Vector3 value) { size_ = value; ShapeChanged(); }

private:
    Vector3 center_{0.f};
    Vector3 size_{1.f};
};

}  // namespace eng
