#pragma once
// A scripted air spin: the flight is forecast to its touchdown on a drop plane, then the body turns
// through whole turns and arrives in the landing surface's orientation at the predicted moment.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Rigidbody;
}
class KVD_CarController;
class SpinningDropPlane;

enum class SpinType { None = 0, Pitch = 1, Yaw = 2, Roll = 3 };
enum class SpinDirection { Clockwise = 0, CounterClockwise = 1 };

// What a level sets for one spin jump; a spin trigger hands a copy to the car.
struct SpinSettings {
    eng::Ref<SpinningDropPlane> dropPlane;
    SpinType spinType = SpinType::None;
    SpinDirection spinDirection = SpinDirection::Clockwise;
    float rotateTurnCount = 1;
    float velocityThreshold = 15;  // not read
    float spinTimeBias = 0;        // seconds added to the forecast flight
    float yawSpinBonusPitch = -20;
    eng::AnimationCurve rotateCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    float maxPredictTime = 5;
    float gravityScale = 1;
    bool applySpringOnGrounded = false;
};

// The run shared by the car's spin handler and the level's older spin controller.
class SpinMotion : public eng::Behaviour, public SpinSettings {
public:
    float totalAngleRotate = 0;  // degrees
    float dropTime = 0, spinTime = 0, time = 0;
    eng::Vector3 targetRight{0.f}, targetForward{0.f}, targetUp{0.f};
    eng::Vector3 startEuler{0.f}, targetEuler{0.f}, previousEuler{0.f};
    eng::Vector3 startRight{0.f}, startForward{0.f}, startUp{0.f};
    eng::Quaternion startRotation{1.f, 0.f, 0.f, 0.f}, targetRotation{1.f, 0.f, 0.f, 0.f};
    bool springEffectPlayed = false;
    float previousGravityScale = 1, previousDrag = 0;

    // Forecasts the ballistic flight of `body` (under world gravity x gravityScale) for at most
    // `maxTime` seconds to where it goes below the drop plane inside its rectangle: the time and
    // the orientation to land in; time -1 when it never does.
    void PredictDropPosition(const eng::Rigidbody& body, float maxTime, float& outTime,
                             eng::Quaternion& outTargetRotation) const;
    // 0 at the start and the end of a spin, 1 at its middle.
    static float EvaluateBonusPitch(float t);
    // The scripted rotation at spin fraction t.
    eng::Quaternion RotationAt(float t) const;

protected:
    // Forecasts and, when a touchdown is found, hands the car to the spin: true when it started.
    bool Begin(eng::Rigidbody& body, KVD_CarController& car);
    // The body's state at the spin's first step.
    void Arm(eng::Rigidbody& body);
    // One physics step; true when the spin has ended (gravity scale and drag given back).
    bool Step(eng::Rigidbody& body, KVD_CarController& car);
    virtual void OnSpinEnded() {}

private:
    eng::RoutineHandle start_{};
    bool holdingCar_ = false;  // the car's gravity scale and drag are saved and not yet given back
    bool landed_ = false;      // the final orientation has been set
    void End(eng::Rigidbody& body, KVD_CarController& car);
};
