/*
 * Passes a level's spin settings to the handler on an entering vehicle body and starts the spin
 * there.
 */
#include "game/modes/stunts/SpinningTrigger.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/modes/CarSpinHandler.hpp"
#include "game/modes/stunts/SpinningController.hpp"

void SpinningTrigger::OnTriggerEnter(eng::Collider& other) {
    eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other);
    // The entry is recorded before the component checks, so an exit has its matching entry even
    // when the body has no handler.
    if (!body || !inside_.Enter(*body)) return;
    auto* handler = body->GetComponent<CarSpinHandler>();
    SpinningController* controller = spinningController.Get();
    if (!handler || !controller) return;
    handler->SetSpinConfig(*controller);
    handler->StartSpinning();
}

void SpinningTrigger::OnTriggerExit(eng::Collider& other) {
    if (eng::Rigidbody* body = TriggerTargets::VehicleBodyOf(other)) inside_.Exit(*body);
}
