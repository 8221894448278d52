#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {

namespace detail {
struct BodyRecord;
}

// What a body is set to, read and written through the body's methods; copies take all of it.
struct RigidbodySettings {
    bool operator==(const RigidbodySettings&) const = default;

protected:
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool hasCustomCom_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    Vector3 customCom_{0.f};
};

// A simulated body on a scene object. Its shape is the colliders on its object and below it
// (down to the next body). The engine writes its pose back to the transform after each fixed
// step and takes a moved transform as a teleport before the next.
class Rigidbody : public Component, public RigidbodySettings {
public:
    Rigidbody() = default;
    // A copy takes the settings and the velocities, never the native body.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float value);
    // Per-step damping: v <- v * clamp01(1 - dt * drag).
    float drag() const { return drag_; }
    void SetDrag(float value) { drag_ = value < 0 ? 0 : value; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value) { angularDrag_ = value < 0 ? 0 : value; }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float value) { maxAngularVelocity_ = value < 0 ? 0 : value; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints value);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);

    Vector3 velocity() const;
    // Ignored on a kinematic body: its motion comes from its moves.
    void SetVelocity(Vector3 value);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(Vector3 value);

    // Centre of mass in the body's own frame; computed from the colliders until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    bool HasCustomCenterOfMass(Vector3& local) const {
        local = customCom_;
        return hasCustomCom_;
    }

    // The body's pose; setting it teleports the body (and its transform).
    Vector3 position() const;
    void SetPosition(Vector3 value);
    Quaternion rotation() const;
    void SetRotation(Quaternion value);
    // Moves to the pose during the next fixed step: a kinematic body sweeps there and pushes
    // what is in the way; a dynamic one is placed there.
    void MovePosition(Vector3 value);
    void MoveRotation(Quaternion value);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    detail::BodyRecord* native() const { return native_; }
    void SetNative(detail::BodyRecord* record) { native_ = record; }

private:
    detail::BodyRecord* native_ = nullptr;
    // Kept while the body is not in the simulation.
    Vector3 velocity_{0.f};
    Vector3 angularVelocity_{0.f};
};

}  // namespace eng
