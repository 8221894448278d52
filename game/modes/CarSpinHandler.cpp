/*
 * Connects a car and its body to the spin motion: Init must come first, the settings are copied in
 * next, then StartSpinning begins the motion and FixedUpdate steps it.
 */
#include "game/modes/CarSpinHandler.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "game/modes/stunts/SpinningController.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void CarSpinHandler::Init(KVD_CarController& car) {
    carController = &car;
    targetRigidbody = car.rigid;
    SetEnabled(false);
    isInitialize = true;
}

void CarSpinHandler::SetSpinConfig(const SpinningController& controller) {
    // Copies just the settings part, so the handler's car and body references stay as Init set
    // them.
    static_cast<SpinSettings&>(*this) = static_cast<const SpinSettings&>(controller);
}

void CarSpinHandler::StartSpinning() {
    eng::Rigidbody* body = targetRigidbody.Get();
    KVD_CarController* car = carController.Get();
    if (body && car) Begin(*body, *car);
}

void CarSpinHandler::FixedUpdate() {
    eng::Rigidbody* body = targetRigidbody.Get();
    KVD_CarController* car = carController.Get();
    if (!isInitialize || !body || !car) return;
    Step(*body, *car);
}
