// The drive train of the car: speed readout, engine RPM, per-gear tables and torque curves, the
// automatic gearbox with its shift routine and reverse, the clutch and the rev limiter.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"

using eng::Mathf::Clamp01;

namespace {
// Gives 0 for a missing wheel, so the rear-axle averages in Engine and Clutch still work.
float RimSpeed(const eng::Ref<KVD_WheelCollider>& w) {
    auto* wheel = w.Get();
    return wheel ? wheel->wheelRPMToSpeed : 0.f;
}
}  // namespace

// Rebuilds the per-gear tables from totalGears and maxspeed, then the torque curves if they are
// generated. The tables are sized before currentGear is clamped, because the other methods index
// them by gear.
void KVD_CarController::TorqueCurve() {
    // The first-gear clutch reads the first up-shift speed, so a car needs two gears at least.
    if (totalGears < 2) {
        eng::LogWarning(sceneObject().name + ": " + std::to_string(totalGears) + " gears are too few; using 2");
        totalGears = 2;
    }
    const int n = totalGears;
    const float fn = static_cast<float>(n);
    if (maxSpeedForGear.size() != static_cast<size_t>(n)) maxSpeedForGear.assign(static_cast<size_t>(n), 0.f);
    // There is one up-shift fewer than there are gears. Hand-set speeds survive as long as the
    // size fits; a wrong size resets them to 0.
    if (targetSpeedForGear.size() != static_cast<size_t>(n - 1)) targetSpeedForGear.assign(static_cast<size_t>(n - 1), 0.f);
    // Gear tops are evenly spaced with 10% to spare: four gears and a maxspeed of 200 give 55,
    // 110, 165 and 220.
    for (int i = 0; i < n; ++i) maxSpeedForGear[size_t(i)] = Clamp01(float(i + 1) / fn) * maxspeed * 1.1f;
    // Puts each up-shift below the gear's top: with the same car and a threshold of 0.8, first
    // gear shifts at 0.25 * 200 * 0.8 = 40.
    if (autoGenerateTargetSpeedsForChangingGear)
        for (int i = 0; i < n - 1; ++i)
            targetSpeedForGear[size_t(i)] = Clamp01(float(i + 1) / fn) * maxspeed * Clamp01(gearShiftingThreshold);

    // A gear count that shrank never leaves the car in a gear past the tables.
    currentGear = std::clamp(currentGear, 0, n - 1);
    // A changed gear count rebuilds the curves too, so no gear reads a curve that is not there.
    bool countChanged = engineTorqueCurve.size() != static_cast<size_t>(n);
    if (!autoGenerateGearCurves) {
        if (countChanged) {
            // Hand-made curves are kept; only added gears get a flat curve of 1.
            engineTorqueCurve.resize(size_t(n), eng::AnimationCurve({eng::Keyframe{0.f, 1.f, 0.f, 0.f}}));
        }
        return;
    }
    // Rebuilding drops the car into first gear, so it is skipped while the inputs it was last
    // built from are unchanged.
    if (orgMaxSpeed == maxspeed && orgGearShiftingThreshold == gearShiftingThreshold && !countChanged) return;

    engineTorqueCurve.assign(size_t(n), eng::AnimationCurve({eng::Keyframe{0.f, 1.f, 0.f, 0.f}}));
    currentGear = 0;
    for (int i = 0; i < n; ++i) {
        eng::AnimationCurve& curve = engineTorqueCurve[size_t(i)];
        if (i == 0) {
            // First gear pulls hardest: 2 at standstill, 2.5 at a fifth of its top speed, then
            // down to 0 at the top.
            curve.SetKeys({eng::Keyframe{0.f, 2.f, 0.f, 0.f}});
            curve.AddKey(maxSpeedForGear[0] / 5.f, 2.5f);
            curve.AddKey(maxSpeedForGear[0], 0.f);
        } else {
            // For second gear of four at a maxspeed of 200, a is 0.25 and b is 0.5. The keys
            // become 0.525 at 0, 0.875 at 37.5, 0.05 at 125 and -3 at 200, so the pull turns
            // negative well past the gear's range.
            float a = Clamp01(float(i) / fn);
            float b = Clamp01(float(i + 1) / fn);
            curve.SetKeys({eng::Keyframe{0.f, 1.f - 0.95f * b, 0.f, 0.f}});
            curve.AddKey(a * maxspeed * 0.75f, 1.f - 0.5f * a);
            curve.AddKey(b * maxspeed * 1.25f, 0.05f);
            curve.AddKey(b * maxspeed * 2.f, -3.f);
        }
    }
    orgMaxSpeed = maxspeed;
    orgGearShiftingThreshold = gearShiftingThreshold;
}

// Updates the speed first, in km/h, since steering and the reverse permission depend on it, then
// moves the RPM toward what gas, idle and wheels ask for.
void KVD_CarController::Engine() {
    auto* body = rigid.Get();
    eng::Vector3 v = body ? body->velocity() : eng::Vector3(0.f);
    eng::Vector3 w = body ? body->angularVelocity() : eng::Vector3(0.f);
    speed = glm::length(v) * 3.6f;
    // Narrows the steering as speed rises: from 40 degrees down to 5 at 100 km/h, a speed of 50
    // gives 22.5.
    steerAngle = orgSteerAngle + (highspeedsteerAngle - orgSteerAngle) * Clamp01(speed / highspeedsteerAngleAtspeed);
    sleepingRigid = glm::length(v) < 0.01f && std::abs(_steerInput) < 0.01f && std::abs(GasInput()) < 0.01f &&
                    glm::length(w) < 0.01f;

    int gear = std::clamp(currentGear, 0, static_cast<int>(maxSpeedForGear.size()) - 1);
    float gearTop = gear >= 0 && maxSpeedForGear[size_t(gear)] > 0 ? maxSpeedForGear[size_t(gear)] : 1.f;
    // How fast the rear wheels turn the engine, as a share of the gear's top speed, and only as
    // far as the clutch is engaged. Multiplying by direction makes backward rolling count as
    // positive in reverse. Rims at 27.5 in a gear topping at 55 give 0.5.
    float wheelShare = Clamp01((1.f - clutchInput) * (RimSpeed(RearLeftWheelCollider) + RimSpeed(RearRightWheelCollider)) *
                               float(direction) * 0.5f / gearTop);
    // Gas counts only as far as the clutch is open; once it closes, the wheels set the RPM. The
    // factor 1.1 leaves room to reach the rev limiter's 1.05.
    float wanted = Clamp01(GasInput() * clutchInput + idleInput + wheelShare) * maxEngineRPM * 1.1f;
    // The raw RPM moves by at most engineInertia * 100 per call, and a fuelInput of 0 then drops
    // it to 0 at once.
    rawEngineRPM = eng::Mathf::MoveTowards(rawEngineRPM, wanted, engineInertia * 100.f);
    rawEngineRPM = std::clamp(rawEngineRPM, 0.f, maxEngineRPM * 1.1f) * fuelInput;
    float dt = fixedDeltaTime;
    // engineRPM follows faster at high revs: with a 0.02 s step it closes 10% of the gap near 0
    // RPM and all of it at maxEngineRPM.
    float t = Clamp01(dt * 5.f + (dt * 50.f - dt * 5.f) * Clamp01(rawEngineRPM / maxEngineRPM));
    engineRPM += (rawEngineRPM - engineRPM) * t;

    // Without autoReverse the driver must release the brake at low speed first; braking while
    // rolling forward withdraws the permission, so stopping with the brake held does not run on
    // into reverse.
    if (autoReverse) canGoReverseNow = true;
    else if (BrakeInput() < 0.1f && speed < 5.f) canGoReverseNow = true;
    else if (BrakeInput() > 0.f && LocalForwardVelocity() > 1.f) canGoReverseNow = false;
}

void KVD_CarController::GearBox() {
    const bool automatic = automaticGear();
    const float forward = LocalForwardVelocity();
    // The flag is set before the routine starts, so the later tests in this same call cannot start
    // a second shift.
    auto shift = [&](int gear) {
        changingGear = true;
        StartRoutine(ChangingGear(gear));
    };
    if (brakeInput > 0.9f && forward < 1.f && canGoReverseNow && automatic && !semiAutomaticGear && !changingGear &&
        direction != -1)
        shift(-1);
    // Leaves reverse for first gear once the brake is released and the car is no longer rolling
    // back quickly.
    if (brakeInput < 0.1f && forward > -1.f && direction == -1 && !changingGear && automatic && !semiAutomaticGear)
        shift(0);
    if (automatic) {
        auto* frontLeft = FrontLeftWheelCollider.Get();
        float frontRpm = frontLeft ? frontLeft->rpm() : 0.f;
        if (currentGear < totalGears - 1 && !changingGear &&
            currentGear < static_cast<int>(targetSpeedForGear.size()) &&
            speed >= targetSpeedForGear[size_t(std::max(currentGear, 0))] && frontRpm > 0 &&
            (!semiAutomaticGear || direction != -1))
            shift(currentGear + 1);
        // Shifts down only below 80% of the speed that shifted up. With an up-shift at 40, the car
        // drops back under 32, so it does not hunt between gears.
        if (currentGear > 0 && !changingGear && currentGear - 1 < static_cast<int>(targetSpeedForGear.size()) &&
            speed < targetSpeedForGear[size_t(currentGear - 1)] * 0.8f && direction != -1)
            shift(currentGear - 1);
    }
    if (auto* sounds = DamageAudio()) sounds->ReversingSound(*this, direction == -1);
}

// The old gear and direction stay in force during the delay while changingGear blocks further
// shifts. A gear of -1 means reverse, which uses first gear's tables with direction -1.
eng::Routine KVD_CarController::ChangingGear(int gear) {
    changingGear = true;
    if (auto* sounds = DamageAudio()) sounds->GearShiftSound(*this);
    co_await eng::WaitSeconds(gearShiftingDelay);
    if (gear == -1) {
        currentGear = 0;
        direction = -1;
    } else {
        // Clamped after the wait, because the gear count may have changed meanwhile.
        currentGear = std::clamp(gear, 0, std::max(totalGears - 1, 0));
        direction = 1;
    }
    changingGear = false;
}

// Sets how far the clutch is open: 1 cuts the wheels off from the engine, 0 joins them fully.
void KVD_CarController::Clutch() {
    // Feeds the engine when it falls under its minimum: at 750 of 1000 RPM the idle input is 0.25.
    if (engineRunning) idleInput = 1.f - Clamp01(engineRPM / minEngineRPM);
    else idleInput = 0.f;
    float t = Clamp01(fixedDeltaTime * 5.f);
    float target;
    if (currentGear != 0) {
        target = changingGear ? 1.f : 0.f;
    } else if (useClutchMarginAtFirstGear && launched < 0.25f) {
        target = 1.f;
    } else {
        float firstShift = targetSpeedForGear.empty() || targetSpeedForGear[0] <= 0 ? 1.f : targetSpeedForGear[0];
        float s = Clamp01((RimSpeed(RearLeftWheelCollider) + RimSpeed(RearRightWheelCollider)) * 0.5f / firstShift);
        float g = std::min(std::abs(GasInput()), 1.f);
        // No gas keeps the clutch open. At full gas it starts at clutchInertia and closes to 0 as
        // the rear wheels reach the first up-shift speed.
        target = 1.f + g * ((clutchInertia * (1.f - s)) - 1.f);
    }
    clutchInput += (target - clutchInput) * t;
    // These come after the smoothing so that the clutch opens at once instead of drifting there.
    if (cutGas || handbrakeInput >= 0.1f) clutchInput = 1.f;
    if (NGear) clutchInput = 1.f;
    clutchInput = Clamp01(clutchInput);
}

void KVD_CarController::RevLimiter() {
    // The gap between the two limits stops rapid flicker: with a maximum of 7000, gas is cut at
    // 7350 and returns only below 7000.
    if (useRevLimiter && engineRPM >= maxEngineRPM * 1.05f) cutGas = true;
    else if (engineRPM < maxEngineRPM) cutGas = false;
}
