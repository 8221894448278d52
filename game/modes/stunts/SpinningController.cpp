/*
 * Runs a spin on a given body through SpinMotion, stepping it each fixed step while body and car
 * exist.
 */
#include "game/modes/stunts/SpinningController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void SpinningController::StartWithTarget(eng::Rigidbody& body) {
    auto* car = body.GetComponent<KVD_CarController>();
    if (!car) return;
    target_ = &body;
    car_ = car;
    // The collider goes off only when a spin has started, since OnSpinEnded is what switches it on
    // again.
    if (Begin(body, *car))
        if (eng::Collider* c = mainCollider.Get()) c->SetEnabled(false);
}

void SpinningController::FixedUpdate() {
    eng::Rigidbody* body = target_.Get();
    KVD_CarController* car = car_.Get();
    if (body && car) Step(*body, *car);
    else SetEnabled(false);
}

void SpinningController::OnSpinEnded() {
    if (eng::Collider* c = mainCollider.Get()) c->SetEnabled(true);
}
