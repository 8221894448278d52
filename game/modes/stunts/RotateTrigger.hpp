#pragma once
// Volumes at jumps that turn the player's car in the air: a barrel roll about its forward
// (RotateTriggerRoll) or a flat spin about its up (RotateTriggerYaw), extended to whole turns and
// swung toward a target direction over the forecast flight down to ground level.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace eng {
class Rigidbody;
class Transform;
}  // namespace eng

class RotateTrigger : public eng::Behaviour {
public:
    eng::AnimationCurve rotateCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    eng::Ref<eng::Transform> targetDirectionTransform;
    float bonusForceMagnitude = 100;
    eng::ForceMode forceMode = eng::ForceMode::Acceleration;
    float totalAngleRotate = 360;  // the sign gives the direction
    float previousAngle = 0, moveTime = 0, rotateTime = 0, time = 0;
    eng::Vector3 startDirection{0.f}, endDirection{0.f}, force{0.f};
    eng::Ref<eng::Rigidbody> target;
    bool predicted = false, targetControlled = false;
    float previousAngularDrag = 0;
    std::vector<eng::Vector3> points;  // the forecast flight

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void FixedUpdate() override;

    // Steps a flight from `position` at `velocity` (drag, world gravity) for up to `maxTime` until it
    // is below height 0.5: the time it takes (maxTime when it never does); the positions go to `points`.
    static float FuturePosition(eng::Vector3 position, eng::Vector3 velocity, float drag, float dt, float maxTime,
                                std::vector<eng::Vector3>& points);
    // `total` grown so that, added to `current` degrees, it ends on a whole turn.
    static float ExtendToWholeTurn(float total, float current);

protected:
    virtual eng::Vector3 Axis(const eng::Quaternion& rotation) const = 0;
    virtual eng::Vector3 PushDirection() const = 0;
    // What the car is already turned by, in degrees, about the axis the trigger turns it.
    virtual float CurrentAngle(const eng::Rigidbody& body) const = 0;

private:
    float configuredTotal_ = 360;
    bool entering_ = false;  // pushed, waiting the two steps before control
};

class RotateTriggerRoll : public RotateTrigger {
protected:
    eng::Vector3 Axis(const eng::Quaternion& rotation) const override;
    eng::Vector3 PushDirection() const override;
    float CurrentAngle(const eng::Rigidbody& body) const override;
};

class RotateTriggerYaw : public RotateTrigger {
protected:
    eng::Vector3 Axis(const eng::Quaternion& rotation) const override;
    eng::Vector3 PushDirection() const override;
    float CurrentAngle(const eng::Rigidbody& body) const override;
};
