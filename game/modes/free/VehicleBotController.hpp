#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class TruckVehicle;
}
class NewTruckController;
class Sensor;

// Drives a bot truck of the Free mode: idle from its spawn until the countdown starts, then chasing what
// its sensor picks.
class VehicleBotController : public eng::Behaviour {
public:
    enum class States { Init = 0, Chase = 1, HitScore = 2, End = 3 };

    eng::Ref<NewTruckController> target;
    eng::Ref<eng::TruckVehicle> vehicleController;
    eng::Ref<Sensor> sensor;

    void Init();
    void StartEngine() { Enter(States::Chase); }
    void EndGame() { Enter(States::End); }
    void SetTarget(NewTruckController* player);
    States state() const { return state_; }
    void FixedUpdate() override;
    // Steering toward a point: clamp01(the angle to it about up / the maximum steer angle).
    void ChaseTarget(eng::Vector3 point);

private:
    void Enter(States next);
    void ChaseEnter();
    void ChaseStep();
    void ChaseExit();
    States state_ = States::Init;
};
