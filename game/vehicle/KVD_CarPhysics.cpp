// The car's physics step: its own gravity, then (while controlled) ground check, down force, drive
// train, anti-roll bars, drift state, rev limiter, the steer, traction and stability helpers, path
// following, sliding contact upkeep and brake damping, in that order.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/foundation/config/ConstantParameters.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"

using eng::Mathf::Clamp;
using eng::Mathf::Clamp01;

// One physics step works as a chain over shared fields, so the order of calls matters. The ground
// check refreshes the grounded flags that decide whether self-righting and the steer and traction
// helpers run. The drift flag is updated after the engine torque is chosen, so the torque follows
// the previous step's drift state. Helpers use the body without a null test because the step
// returns early when there is none. Own gravity is added before the control test, so an awake car
// without control still falls.
void KVD_CarController::FixedUpdate() {
    fixedDeltaTime = static_cast<float>(eng::Time::fixedDeltaTime());
    auto* body = rigid.Get();
    if (!body) return;
    // A parked car's body sleeps: its gravity and helpers leave it alone until it may drive or
    // something touches it (the physics wakes it then).
    if (body->IsSleeping() && !(canControl && (gasInput > 0 || brakeInput > 0 || turboInput > 0))) return;
    body->SetVelocity(body->velocity() + gravityTimeStep * gravityScale);
    if (!canControl) return;

    GroundCheck();
    if (!isSpinning) DownForce();
    if (auto* rl = RearLeftWheelCollider.Get())
        totalTireSlip = std::abs(rl->wheelHit.sidewaysSlip) + std::abs(rl->wheelHit.forwardSlip);
    if (!isSpinning) body->SetDrag(ConstantParameters::defaultRigidDrag);

    // Air self-righting: a torque that turns the car's up (led a little along its spin) to the world's.
    if (!isFullGrounded && !isSpinning && stabilitySpeed > 0) {
        eng::Vector3 w = body->angularVelocity();
        float spin = glm::length(w);
        eng::Vector3 led = directionUp;
        // The up vector is turned ahead along the current spin, which damps overshoot. At 2 rad/s,
        // stability 0.5 and stabilitySpeed 5, the lead is 2 * 57.3 * 0.5 / 5, about 11.5 degrees.
        // The spin test avoids dividing by zero for the axis.
        if (spin > 1e-6f)
            led = eng::Quat::AngleAxis(spin * 57.29578f * stability / stabilitySpeed, w / spin) * directionUp;
        body->AddTorque(eng::Vec3::Cross(led, eng::Vec3::up) * stabilitySpeed);
    }

    engineTorque = driftingNow && speed < 35 ? driftEngineTorque : defaultEngineTorque;
    TorqueCurve();
    Engine();
    if (canControl) {
        GearBox();
        Clutch();
    }
    if (!isSpinning) AntiRollBars();
    DriftState();
    RevLimiter();
    if (steeringHelper && isGrounded) SteerHelper();
    if (tractionHelper && isGrounded) TractionHelper();
    if (ESP) ESPCheck();
    if (isFollowingPath) FollowPath();

    if (!slideCollisionPoints.empty()) {
        // A contact must set retain again between steps to survive. Erasing has to come before the
        // flags are cleared, otherwise every point would be dropped.
        std::erase_if(slideCollisionPoints, [](const SlideContactPoint& p) { return !p.retain; });
        for (auto& p : slideCollisionPoints) p.retain = false;
    }
    if (brakeInput > 0 && !isSpinning) {
        // With a 0.02 s step and full brake, k is 0.986, which roughly halves both velocities over
        // a second on top of the wheel brakes.
        float k = 1.f - 0.7f * fixedDeltaTime * brakeInput;
        body->SetVelocity(body->velocity() * k);
        body->SetAngularVelocity(body->angularVelocity() * k);
    }
}

void KVD_CarController::GroundCheck() {
    eng::Vector3 normal(0.f);
    int grounded = 0;
    for (auto* ref : {&FrontLeftWheelCollider, &FrontRightWheelCollider, &RearLeftWheelCollider, &RearRightWheelCollider}) {
        auto* wheel = ref->Get();
        if (!wheel || !wheel->CheckGrounded()) continue;
        normal += wheel->wheelHit.normal;
        ++grounded;
    }
    // A missing wheel counts as not grounded, so full grounding needs all four wheels present and
    // touching.
    isFullGrounded = grounded == 4;
    isGrounded = grounded > 0;
    if (!isGrounded) groundedNormal = eng::Vec3::up;
    else groundedNormal = glm::length(normal) > 0.00001f ? glm::normalize(normal) : eng::Vector3(0.f);
}

void KVD_CarController::DownForce() {
    auto* body = rigid.Get();
    // The ray is cast once per raycastFrameInterval calls and its result is reused in between, so
    // a throttle change also waits for the next cast. With an interval of 5, calls 0, 5 and 10
    // cast.
    if (raycastFrameIndex == 0) {
        bool hit = eng::Physics::Raycast(body->position(), -directionUp, 4.f, downForceCheckLayerBitmask,
                                         eng::QueryTriggerInteraction::Ignore);
        downForceMagnitude = hit ? downForce * gasInput : 0.f;
    }
    if (++raycastFrameIndex >= raycastFrameInterval) raycastFrameIndex = 0;
    if (downForceMagnitude > 0) body->AddForce(-directionUp * downForceMagnitude);
}

namespace {
// 0 with the suspension fully compressed, 1 fully extended (and in the air).
float Travel(const KVD_WheelCollider* wheel) {
    if (!wheel || !wheel->isGrounded || !wheel->wheelCollider) return 1.f;
    const eng::WheelCollider& c = *wheel->wheelCollider;
    float y = c.transform().InverseTransformPoint(wheel->wheelHit.point).y;
    // The contact's depth below the collider centre, less the radius, is the extension: depth 0.4,
    // radius 0.3 and suspension distance 0.2 give 0.5. A zero suspension distance counts as fully
    // extended, avoiding a division by zero.
    return c.suspensionDistance > 0 ? (-y - c.radius) / c.suspensionDistance : 1.f;
}
}  // namespace

void KVD_CarController::AntiRollBars() {
    auto* body = rigid.Get();
    auto push = [&](const KVD_WheelCollider* wheel, float amount) {
        if (wheel && wheel->isGrounded) body->AddForceAtPosition(directionUp * amount, wheel->transform().position());
    };
    auto axle = [&](const KVD_WheelCollider* left, const KVD_WheelCollider* right, float strength) {
        // The more extended side is pushed down and the compressed side up. Travel 0.8 left and
        // 0.3 right at strength 5000 gives 2500 down on the left and 2500 up on the right. A wheel
        // in the air counts as 1 here but receives no force itself.
        float roll = (Travel(left) - Travel(right)) * strength;
        push(left, -roll);
        push(right, roll);
    };
    auto* fl = FrontLeftWheelCollider.Get();
    auto* fr = FrontRightWheelCollider.Get();
    auto* rl = RearLeftWheelCollider.Get();
    auto* rr = RearRightWheelCollider.Get();
    axle(fl, fr, antiRollFrontHorizontal);
    axle(rl, rr, antiRollRearHorizontal);
    // Pairing front with rear on each side makes the same bar resist pitch instead of roll.
    if (antiRollVertical > 0) {
        axle(fl, rl, antiRollVertical);
        axle(fr, rr, antiRollVertical);
    }
}

void KVD_CarController::DriftState() {
    auto* rr = RearRightWheelCollider.Get();
    float slip = rr ? rr->wheelHit.sidewaysSlip : 0.f;
    // Reads driftingNow before it is updated below, so the first step of a slide still yields 0.
    driftAngle = speed > 1 && driftingNow ? slip * 0.75f : 0.f;
    driftingNow = std::abs(slip) > 0.25f;
}

void KVD_CarController::SteerHelper() {
    for (auto* ref : {&FrontLeftWheelCollider, &FrontRightWheelCollider, &RearLeftWheelCollider, &RearRightWheelCollider})
        if (!ref->Get() || !ref->Get()->isGrounded) return;
    auto* body = rigid.Get();
    auto* velocityDir = velocityDirection.Get();
    auto* steeringDir = steeringDirection.Get();
    if (!velocityDir || !steeringDir) return;
    float forward = LocalForwardVelocity();
    // Yaw rate in degrees per second, fading out near standstill and changing sign in reverse.
    velocityAngle = body->angularVelocity().y * Clamp(forward, -1.f, 1.f) * 57.29578f;
    velocityDir->SetLocalRotation(eng::Quat::Slerp(velocityDir->localRotation(),
                                                   eng::Quat::AngleAxis(Clamp(velocityAngle / 3.f, -45.f, 45.f), eng::Vec3::up),
                                                   fixedDeltaTime * 20.f));
    steeringDir->SetLocalRotation(eng::Quat::AngleAxis(FrontLeftWheelCollider->steerAngle, eng::Vec3::up));
    eng::Quaternion s = steeringDir->localRotation();
    eng::Quaternion v = velocityDir->localRotation();
    float a = std::abs(eng::Quat::Dot(s, v)) > 0.999999f ? 0.f : eng::Quat::Angle(s, v);
    // Both rotations are treated as pure yaw, where y is the sine of half the angle, so comparing
    // y gives the sign. Steering at 20 degrees against a velocity direction of 10 gives +10.
    if (!(s.y > v.y)) a = -a;
    body->AddRelativeTorque(eng::Vec3::up * steerHelperAngularVelStrength * a * Clamp(forward, -10.f, 10.f) / 1000.f,
                            eng::ForceMode::VelocityChange);

    float heading = transform().eulerAngles().y;
    // A heading that wraps from 359 to 1 differs by 358, so that step is skipped instead of
    // swinging the velocity round. The same test covers a stale oldRotation after steps in which a
    // wheel was off the ground.
    if (std::abs(oldRotation - heading) < 10.f) {
        float turn = (heading - oldRotation) * steerHelperLinearVelStrength * 0.5f;
        body->SetVelocity(eng::Quat::AngleAxis(turn, eng::Vec3::up) * body->velocity());
    }
    oldRotation = heading;
}

void KVD_CarController::TractionHelper() {
    auto* body = rigid.Get();
    eng::Vector3 v = body->velocity();
    v -= directionUp * eng::Vec3::Dot(v, directionUp);
    v = eng::Vec3::Normalized(v);
    // The signed angle in radians between the nose and the travel direction in the car's plane,
    // negative when travel points to the positive steering side. The clamp keeps rounding from
    // pushing asin out of its domain.
    angle = -std::asin(Clamp(eng::Vec3::Dot(directionUp, eng::Vec3::Cross(transform().forward(), v)), -1.f, 1.f));
    angularVelo = body->angularVelocity().y;
    for (auto* ref : {&FrontLeftWheelCollider, &FrontRightWheelCollider}) {
        auto* wheel = ref->Get();
        if (!wheel) continue;
        // Opposite signs mean the front wheels are turned towards the direction of travel, and
        // grip then drops with yaw rate: strength 0.1 at 2 rad/s leaves 0.8. The value stays on
        // the wheel until this helper runs again.
        wheel->tractionHelpedSidewaysStiffness =
            angle * wheel->steerAngle < 0 ? 1.f - Clamp01(tractionHelperStrength * std::abs(angularVelo)) : 1.f;
    }
}

void KVD_CarController::ESPCheck() {
    auto slip = [](const eng::Ref<KVD_WheelCollider>& w) { return w ? w->wheelHit.sidewaysSlip : 0.f; };
    // Slips are summed with their signs, so 0.3 and -0.3 on one axle cancel out. A missing wheel
    // adds 0.
    frontSlip = slip(FrontLeftWheelCollider) + slip(FrontRightWheelCollider);
    rearSlip = slip(RearLeftWheelCollider) + slip(RearRightWheelCollider);
    overSteering = std::abs(frontSlip) >= ESPThreshold;
    underSteering = std::abs(rearSlip) >= ESPThreshold;
    ESPAct = overSteering || underSteering;
}
