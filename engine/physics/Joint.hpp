#pragma once
#include <limits>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Rigidbody;
namespace detail {
struct JointRecord;
}

// Spring toward a target, with a cap on the force it may use.
struct JointDrive {
    float positionSpring = 0.f;
    float positionDamper = 0.f;
    float maximumForce = std::numeric_limits<float>::max();
};

// A one-sided or symmetric limit: distance in metres, angles in degrees.
struct SoftJointLimit {
    float limit = 0.f;
    float bounciness = 0.f;
};

// A hinge's angle range in degrees.
struct JointLimits {
    float min = 0.f;
    float max = 0.f;
    float bounciness = 0.f;
};

// Drives a hinge toward targetVelocity (degrees per second) with at most force newton-metres.
struct JointMotor {
    float targetVelocity = 0.f;
    float force = 0.f;
};

// What every joint is set to; copies take all of it (a kind's own settings are copied with its class).
struct JointSettings {
    bool operator==(const JointSettings&) const = default;

protected:
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_{0.f};
    Vector3 connectedAnchor_{0.f};
    Vector3 axis_{1.f, 0.f, 0.f};
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
};

// Ties the body on this object to connectedBody, or to the world when that is null. Anchors are
// in the local space of their object; without a connected body the connected anchor is a world
// point. The joint is built when both bodies are in the simulation.
class Joint : public Component, public JointSettings {
public:
    Joint() = default;
    Joint(const Joint& other);
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 value);
    // While automatic, it follows the anchor when the joint is built.
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vector3 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool value);
    // The joint's primary axis, in the object's local space.
    Vector3 axis() const { return axis_; }
    void SetAxis(Vector3 value);
    // Whether the two joined bodies collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);

    void OnEnable() override;
    void OnDisable() override;

    detail::JointRecord* native() const { return native_; }
    void SetNative(detail::JointRecord* record) { native_ = record; }
    // Written by the simulation when it builds the joint with an automatic connected anchor.
    void StoreConnectedAnchor(Vector3 value) { connectedAnchor_ = value; }

protected:
    // Settings that shape the constraint changed: rebuilt before the next step.
    void Rebuild();
    // Only the anchors moved: the constraint keeps its state.
    void FramesChanged();

private:
    detail::JointRecord* native_ = nullptr;
};

// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {};

// Turns about the axis only.
class HingeJoint : public Joint {
public:
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool value) { useLimits_ = value; Rebuild(); }
    JointLimits limits() const { return limits_; }
    void SetLimits(JointLimits value) { limits_ = value; Rebuild(); }
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool value) { useMotor_ = value; Rebuild(); }
    JointMotor motor() const { return motor_; }
    void SetMotor(JointMotor value) { motor_ = value; Rebuild(); }
    // Degrees from the rest pose, and degrees per second.
    float angle() const;
    float velocity() const;

private:
    bool useLimits_ = false;
    bool useMotor_ = false;
    JointLimits limits_;
    JointMotor motor_;
};

enum class ConfigurableJointMotion { Locked, Limited, Free };
enum class RotationDriveMode { XYAndZ, Slerp };

// Six degrees of freedom, each locked, limited or free, in the joint's frame: x along axis, y
// along secondaryAxis (made square to it), z across both. The slerp drive turns the body toward
// targetRotation: the inverse of the wanted turn away from the rest pose, in joint space.
class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(Vector3 value) { secondaryAxis_ = value; Rebuild(); }
    // Axes read in world space instead of the object's local space.
    bool configuredInWorldSpace() const { return configuredInWorldSpace_; }
    void SetConfiguredInWorldSpace(bool value) { configuredInWorldSpace_ = value; Rebuild(); }

    ConfigurableJointMotion xMotion() const { return motion_[0]; }
    ConfigurableJointMotion yMotion() const { return motion_[1]; }
    ConfigurableJointMotion zMotion() const { return motion_[2]; }
    ConfigurableJointMotion angularXMotion() const { return motion_[3]; }
    ConfigurableJointMotion angularYMotion() const { return motion_[4]; }
    ConfigurableJointMotion angularZMotion() const { return motion_[5]; }
    void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
    void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
    void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
    void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }
    ConfigurableJointMotion motion(int axisIndex) const { return motion_[axisIndex]; }

    SoftJointLimit linearLimit() const { return linearLimit_; }
    void SetLinearLimit(SoftJointLimit value) { linearLimit_ = value; Rebuild(); }
    SoftJointLimit lowAngularXLimit() const { return lowAngularXLimit_; }
    void SetLowAngularXLimit(SoftJointLimit value) { lowAngularXLimit_ = value; Rebuild(); }
    SoftJointLimit highAngularXLimit() const { return highAngularXLimit_; }
    void SetHighAngularXLimit(SoftJointLimit value) { highAngularXLimit_ = value; Rebuild(); }
    SoftJointLimit angularYLimit() const { return angularYLimit_; }
    void SetAngularYLimit(SoftJointLimit value) { angularYLimit_ = value; Rebuild(); }
    SoftJointLimit angularZLimit() const { return angularZLimit_; }
    void SetAngularZLimit(SoftJointLimit value) { angularZLimit_ = value; Rebuild(); }

    // Read every step: changing them needs no rebuild.
    RotationDriveMode rotationDriveMode() const { return rotationDriveMode_; }
    void SetRotationDriveMode(RotationDriveMode value) { rotationDriveMode_ = value; }
    JointDrive slerpDrive() const { return slerpDrive_; }
    void SetSlerpDrive(JointDrive value) { slerpDrive_ = value; }
    Quaternion targetRotation() const { return targetRotation_; }
    void SetTargetRotation(Quaternion value) { targetRotation_ = value; }
    // The relation inverse(connected rotation) x own rotation at which limits and drive read zero.
    // Unset, the joint takes the pose the bodies have when it is built; a ragdoll sets it so a joint
    // built mid-fall keeps the rest pose it was designed in.
    bool hasRestRotation() const { return hasRestRotation_; }
    Quaternion restRotation() const { return restRotation_; }
    void SetRestRotation(Quaternion value) { restRotation_ = value; hasRestRotation_ = true; Rebuild(); }

private:
    void SetMotion(int index, ConfigurableJointMotion m) { motion_[index] = m; Rebuild(); }

    Vector3 secondaryAxis_{0.f, 1.f, 0.f};
    bool configuredInWorldSpace_ = false;
    ConfigurableJointMotion motion_[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                          ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    SoftJointLimit linearLimit_;
    SoftJointLimit lowAngularXLimit_;
    SoftJointLimit highAngularXLimit_;
    SoftJointLimit angularYLimit_;
    SoftJointLimit angularZLimit_;
    RotationDriveMode rotationDriveMode_ = RotationDriveMode::XYAndZ;
    JointDrive slerpDrive_{0.f, 0.f, std::numeric_limits<float>::max()};
    Quaternion targetRotation_{1.f, 0.f, 0.f, 0.f};
    Quaternion restRotation_{1.f, 0.f, 0.f, 0.f};
    bool hasRestRotation_ = false;
};

}  // namespace eng
