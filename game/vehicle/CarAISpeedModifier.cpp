/*
 * Overrides an AI car's gas and brake when it enters the trigger. The car is found through the
 * collider's rigidbody, cars not marked isAI or without a CarAIHandler are left alone, and the
 * handler's next FixedUpdate steps apply the values.
 */
#include "game/vehicle/CarAISpeedModifier.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVD_CarController.hpp"

KVD_CarController* VehicleOfCollider(eng::Collider& other) {
    auto* body = other.attachedRigidbody();
    if (!body) return nullptr;
    if (!other.CompareTag("Vehicle") && body->sceneObject().tag != "Vehicle") return nullptr;
    return body->GetComponent<KVD_CarController>();
}

void CarAISpeedModifier::OnTriggerEnter(eng::Collider& other) {
    KVD_CarController* car = VehicleOfCollider(other);
    if (!car) return;
    eng::Log("Car speed modify " + car->sceneObject().name);
    if (!car->isAI) return;
    auto* ai = dynamic_cast<CarAIHandler*>(car->GetCarAIHandler());
    if (!ai) return;
    if (modifyType == SpeedModifyType::SlowDown) {
        ai->gasInput = 0;
        // A fresh random brake per entry; the timer below sets how long it holds before
        // OnAccelerationCycleTimeOut releases it.
        ai->brakeInput = eng::Random::Range(minBreak, maxBreak);
        ai->accelerationTimeCycle = slowDownTime;
    } else {
        ai->brakeInput = 0;
        ai->gasInput = gasAmount;
        ai->accelerationTimeCycle = speedUpTime;
    }
}
