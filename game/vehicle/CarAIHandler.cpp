/*
 * Drives an AI car by writing gas and brake to its controller and pulling its body's velocity
 * toward a target that depends on the player's progress. StartCar waits out a delay in a routine
 * before it sets canDrive, and without that flag FixedUpdate does nothing. A driving step first
 * applies the current inputs through Accelerating, then runs down the two cycle timers that draw
 * new random values, and last checks whether the car is stuck. ResetCar undoes a start, pending or
 * done.
 */
#include "game/vehicle/CarAIHandler.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"

using namespace eng;

// Both timers begin with a full cycle and canDrive stays false, so the car waits for StartCar. The
// config is kept by address and has to outlive this handler.
void CarAIHandler::Init(KVD_CarController& car, const CarAIConfig& config) {
    SetCarController(car);
    ConfigCarAI(config);
    steerTimeCycle = config.steertimeCycle;
    accelerationTimeCycle = config.accelerationCycle;
    canDrive = false;
    gasInput = brakeInput = handbrakeInput = handSteerInput = 0;
    car.gasInput = car.brakeInput = car.handSteerInput = 0;
}

void CarAIHandler::SetCarController(KVD_CarController& car) {
    carController = &car;
    car.isAI = true;
    car.SetCarAIHandler(this);
}

Vector3 CarAIHandler::GetCarPosition() const {
    auto* car = carController.Get();
    if (!car) return Vector3(0.f);
    return car->rigid ? car->rigid->position() : car->transform().position();
}

// Holds these inputs until the time runs out in FixedUpdate, when OnAccelerationCycleTimeOut
// releases the brake and draws a new gas. A time of zero still acts for one step, because
// Accelerating runs before the countdown.
void CarAIHandler::ForceAcceleration(float gas, float time, float brake) {
    gasInput = gas;
    brakeInput = brake;
    accelerationTimeCycle = time;
}

void CarAIHandler::SetLateralOffsetFacter(RoadWidth width, float time) {
    lateralFactor = carAIConfig ? carAIConfig->GetLateralOffsetFacter(width) : 0.f;
    steerTimeCycle = time;
}

void CarAIHandler::OnSteerCycleTimeOut() {
    lateralFactor = Random::Range(0.8f, 1.2f);
    steerTimeCycle = carAIConfig ? carAIConfig->steertimeCycle : 0.f;
}

void CarAIHandler::OnAccelerationCycleTimeOut() {
    brakeInput = 0;
    gasInput = Random::Range(0.6f, 1.f);
    accelerationTimeCycle = carAIConfig ? carAIConfig->accelerationCycle : 0.f;
}

float CarAIHandler::SqrDistance(Vector3 a, Vector3 b) { return Vec3::SqrMagnitude(a - b); }

void CarAIHandler::ResetCar() {
    // A start still waiting would drive the car again after the reset.
    if (startRoutine) StopRoutine(startRoutine);
    startRoutine = {};
    canDrive = false;
    gasInput = brakeInput = handbrakeInput = handSteerInput = 0;
    if (auto* car = carController.Get()) car->gasInput = car->brakeInput = car->handSteerInput = 0;
}

void CarAIHandler::StartCar(float gasAmount) {
    isBoosting = false;
    stuckTimer = 0;
    lateralFactor = 1;
    speedFactor = 1;
    if (startRoutine) StopRoutine(startRoutine);
    // On an inactive object no routine is started and the handle stays empty, so this call starts
    // nothing.
    startRoutine = sceneObject().activeInHierarchy() ? StartRoutine(StartCarDelayed(gasAmount)) : RoutineHandle{};
}

void CarAIHandler::RestartCar() { StartCar(Random::Range(0.5f, 1.f)); }

Routine CarAIHandler::StartCarDelayed(float gasAmount) {
    co_await WaitSeconds(carAIConfig ? carAIConfig->carStarTime : 0.f);
    startRoutine = {};
    canDrive = true;
    gasInput = gasAmount;
    auto* car = carController.Get();
    if (!car) co_return;
    if (auto* body = car->rigid.Get()) body->SetIsKinematic(false);
    car->EnableEngineControl();
}

void CarAIHandler::Accelerating(float step) {
    auto* car = carController.Get();
    auto* player = playerCarController.Get();
    if (!car || !player || !carAIConfig) return;
    const CarAIConfig& config = *carAIConfig;
    const float k = Mathf::Clamp01(step);
    car->gasInput = Mathf::Lerp(car->gasInput, gasInput, k);
    car->brakeInput = brakeInput;
    auto* body = car->rigid.Get() ? car->rigid.Get() : car->GetComponent<Rigidbody>();
    if (!body) return;
    if (isBoosting) {
        body->SetVelocity(Vec3::ClampMagnitude(body->velocity(), car->speed / 3.6f * boostMul));
        return;
    }
    const float own = car->GetCarRaceProgress();
    const float playerProgress = player->GetCarRaceProgress();
    // Without a path there is no progress to compare: keep the car's own speed.
    const float ratio = own > 0 ? playerProgress / own : 1.f;
    speedFactor = std::clamp(ratio, config.speedFactorMin, config.speedFactorMax);
    // A car that is behind or level gets the take-over speed while the player is slow, else the
    // player's own top speed.
    float cap;
    if (playerProgress < own) cap = config.playerGaveWaySpeed;
    else if (player->speed < config.playerSpeedTakeOverThreshold) cap = config.playerTakeOverSpeed;
    else cap = player->maxspeed;
    const Vector3 velocity = body->velocity();
    // Caps are in km/h and velocities in metres per second: a cap of 90 limits the car to 25. The
    // clamp cuts only the length, so the direction is kept.
    const Vector3 wanted = Vec3::ClampMagnitude(velocity * speedFactor, cap / 3.6f);
    body->SetVelocity(Vec3::Lerp(velocity, wanted, k));
}

void CarAIHandler::FixedUpdate() {
    auto* car = carController.Get();
    if (!car || !playerCarController || !canDrive || !carAIConfig) return;
    const CarAIConfig& config = *carAIConfig;
    const float step = Time::fixedDeltaTime();
    Accelerating(step);

    steerTimeCycle -= step;
    if (steerTimeCycle <= 0) OnSteerCycleTimeOut();
    accelerationTimeCycle -= step;
    if (accelerationTimeCycle <= 0) OnAccelerationCycleTimeOut();

    // Counted in frame time although it runs per physics step (a little slower than the clock at
    // 60 frames and 50 steps a second).
    if (car->speed >= config.stuckSpeed) {
        stuckTimer = 0;
    } else {
        stuckTimer += car->deltaTime;
        // A step at stuckSpeed or faster clears the count, so it takes an unbroken slow spell of
        // stuckTime to get here.
        if (stuckTimer >= config.stuckTime) {
            stuckTimer = 0;
            car->RespawnAI();
        }
    }
}
