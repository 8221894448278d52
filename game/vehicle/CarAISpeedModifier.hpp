#pragma once
#include "engine/core/Behaviour.hpp"

namespace eng {
class Collider;
}
class KVD_CarController;

enum class SpeedModifyType { SpeedUp = 0, SlowDown = 1 };

// A trigger on the track that makes AI cars brake or floor it until their gas cycle next fires.
class CarAISpeedModifier : public eng::Behaviour {
public:
    SpeedModifyType modifyType = SpeedModifyType::SpeedUp;
    float speedUpTime = 0;
    float gasAmount = 1;
    float slowDownTime = 0;
    float maxBreak = 0;
    float minBreak = 0;

    void OnTriggerEnter(eng::Collider& other) override;
};

// The car whose body owns a collider tagged "Vehicle" (on the collider or on the body's object).
KVD_CarController* VehicleOfCollider(eng::Collider& other);
