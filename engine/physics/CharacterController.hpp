#pragma once
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {

// An upright capsule moved by displacements: it slides along walls, steps up onto ledges no
// higher than stepOffset, climbs slopes up to slopeLimit and is not pushed by bodies. It takes
// part in triggers; bodies bounce off it.
class CharacterController : public Collider {
public:
    CharacterController() = default;
    CharacterController(const CharacterController& other) = default;

    float radius() const { return radius_; }
    void SetRadius(float value) { radius_ = value; ShapeChanged(); }
    float height() const { return height_; }
    void SetHeight(float value) { height_ = value; ShapeChanged(); }
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 value) { center_ = value; ShapeChanged(); }
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float value) { skinWidth_ = value < 0 ? 0 : value; }
    float slopeLimit() const { return slopeLimit_; }  // degrees
    void SetSlopeLimit(float value) { slopeLimit_ = value; }
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float value) { stepOffset_ = value < 0 ? 0 : value; }
    float minMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float value) { minMoveDistance_ = value < 0 ? 0 : value; }

    // Moves by displacement (world units) and reports what it touched. Does nothing while the
    // controller is disabled or inactive.
    CollisionFlags Move(Vector3 displacement);
    bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // Displacement of the last move over the time step it was made in.
    Vector3 velocity() const { return velocity_; }

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    Vector3 center_{0.f};
    float skinWidth_ = 0.08f;
    float slopeLimit_ = 45.f;
    float stepOffset_ = 0.3f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vector3 velocity_{0.f};
};

}  // namespace eng
