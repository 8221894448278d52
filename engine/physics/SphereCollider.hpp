/*
 * Holds a sphere's centre and radius for the collider base; setters store the value before calling
 * ShapeChanged, without checking its range.
 */
#pragma once
#include "engine/physics/Collider.hpp"

namespace eng {

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value) { center_ = value; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float value) { radius_ = value; ShapeChanged(); }

private:
    Vector3 center_{0.f};
    float radius_ = 0.5f;
};

}  // namespace eng
