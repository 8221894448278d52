#pragma once
#include <cstdint>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Types.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarLinks.hpp"

namespace eng {
class Transform;
}
class KVD_CarController;

// Drives a Track-mode rival: follows the level's path in a lane scaled by a randomly varying
// factor, pulses its gas at random, pulls its speed toward a cap set by whether it leads or trails
// the player, and respawns the car when it is stuck.
class CarAIHandler : public eng::Behaviour, public ICarAIDriver {
public:
    eng::Ref<KVD_CarController> carController;
    eng::Ref<KVD_CarController> playerCarController;
    float gasInput = 0, brakeInput = 0, handbrakeInput = 0, handSteerInput = 0;
    const CarAIConfig* carAIConfig = nullptr;  // the shared asset
    float steerTimeCycle = 0;          // time left in the lateral cycle
    float accelerationTimeCycle = 0;   // time left in the gas cycle
    int32_t currentIndex = 0;          // not read
    eng::Ref<eng::Transform> target;   // not read
    bool canDrive = false;
    float speedFactor = 1;
    bool isBoosting = false;
    float boostMul = 1;
    float stuckTimer = 0;
    float lateralFactor = 1;

    void Init(KVD_CarController& car, const CarAIConfig& config);
    void SetCarController(KVD_CarController& car);
    void ConfigCarAI(const CarAIConfig& config) { carAIConfig = &config; }
    void SetPlayerCar(KVD_CarController* car) { playerCarController = car; }
    eng::Vector3 GetCarPosition() const;
    void ForceAcceleration(float gas, float time, float brake);
    void SetLateralOffsetFacter(RoadWidth width, float time);
    void OnSteerCycleTimeOut();
    void OnAccelerationCycleTimeOut();
    static float SqrDistance(eng::Vector3 a, eng::Vector3 b);

    void ResetCar() override;
    void StartCar(float gasAmount);
    void RestartCar() override;
    float LateralFactor() const override { return lateralFactor; }

    // One step of the rubber band on the car's body.
    void Accelerating(float step);
    void FixedUpdate() override;

private:
    eng::Routine StartCarDelayed(float gasAmount);
    eng::RoutineHandle startRoutine;
};
