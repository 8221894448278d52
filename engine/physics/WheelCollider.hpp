#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class Collider;
class Rigidbody;

// Tyre grip against slip: a smooth curve through (0, 0), the extremum and the asymptote,
// flat beyond the asymptote, scaled by stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;

    // Grip factor at |slip| (stiffness not applied).
    float Evaluate(float slip) const;
    bool operator==(const WheelFrictionCurve&) const = default;
};

// Spring and damper of a suspension; targetPosition is the rest point along the travel
// (1 fully extended, 0 fully compressed). The spring also carries the wheel's share of the
// body's weight, so a body at rest sits at the target.
struct JointSpring {
    float spring = 35000.f;
    float damper = 4500.f;
    float targetPosition = 0.5f;
    bool operator==(const JointSpring&) const = default;
};

// The contact of a wheel with the ground during the last fixed step.
struct WheelHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    Vector3 forwardDir{0.f};
    Vector3 sidewaysDir{0.f};
    float force = 0.f;         // suspension and bump stop force along the normal, newtons
    float forwardSlip = 0.f;   // (rim speed - ground speed) / ground speed along the wheel
    float sidewaysSlip = 0.f;  // lateral ground speed / forward ground speed
    Ref<Collider> collider;
};

// What a wheel is set up with; a copy of the wheel takes all of it.
struct WheelColliderSettings {
    Vector3 center{0.f};            // local
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    float mass = 20.f;               // for the spin inertia 0.5 m r²
    float wheelDampingRate = 0.25f;  // N·m per rad/s
    float forceAppPointDistance = 0.f;  // above the resting wheel's base
    WheelFrictionCurve forwardFriction{0.4f, 1.f, 0.8f, 0.5f, 1.f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.f, 0.5f, 0.75f, 1.f};
    float motorTorque = 0.f;  // N·m, positive drives forward
    float brakeTorque = 0.f;  // N·m, never negative
    float steerAngle = 0.f;   // degrees about the object's up, positive to the right

    bool operator==(const WheelColliderSettings&) const = default;
};

// A ray-cast wheel on a child of a body. Each fixed step it casts down the object's -up from the
// top of the fully compressed wheel to the bottom of the fully extended one, pushes the body up
// with the suspension (and a bump stop at the end of the travel) and along the ground with its
// tyre forces (forward and sideways grip shared under combined slip; static grip when slow), and
// spins under motor, brake, ground and damping torques.
class WheelCollider : public Component, public WheelColliderSettings {
public:
    WheelCollider() = default;
    // A copy takes the settings; the spin and the contact start afresh.
    WheelCollider(const WheelCollider& other)
        : Component(other), WheelColliderSettings(other), enabled_(other.enabled_) {}
    ~WheelCollider() override;

    // A switched-off wheel takes no part in the physics step and reads as not grounded.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);

    const WheelColliderSettings& settings() const { return *this; }
    WheelColliderSettings& settings() { return *this; }

    float rpm() const;
    bool isGrounded() const { return state_.grounded; }
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel model goes: down the suspension, turned by the steer, rolled by the spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The share of the body's mass this wheel carries.
    float sprungMass() const { return state_.sprungMass; }
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // Simulation state, written by the physics step.
    struct State {
        float angularVelocity = 0.f;  // rad/s
        float spinAngle = 0.f;        // degrees
        float extension = 0.f;        // current suspension travel from the top, metres
        float sprungMass = 0.f;
        bool grounded = false;
        WheelHit hit;
    };
    State& state() { return state_; }

private:
    void Register(bool on);

    State state_;
    bool enabled_ = true;
    bool registered_ = false;
};

}  // namespace eng
