/*
 * Runs a gate through one cycle: Awake records the colours, the player's entry closes the gate and
 * starts the fades, and ResetState opens it again. Awake has to come before ResetState, which
 * restores the recorded colours.
 */
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace {
// White with the colour's own alpha, then gone.
eng::Tween Flash(const std::shared_ptr<eng::Material>& material) {
    if (!material) return {};
    const eng::Color white(1, 1, 1, material->color().a);
    return eng::Sequence::Create()
        .Append(eng::Tween::MaterialColor(material, "_Color", white, 0.15f))
        .Append(eng::Tween::MaterialColor(material, "_Color", eng::Color(0, 0, 0, 0), 0.25f));
}
}  // namespace

void CarVolumeCheckPoint::Awake() {
    if (auto* ring = ringRenderer.Get()) {
        ringMaterial = ring->material();
        ringColor = ringMaterial->color();
    }
    if (auto* sign = signRenderer.Get()) {
        signMaterial = sign->material();
        signColor = signMaterial->color();
    }
}

void CarVolumeCheckPoint::OnTriggerEnter(eng::Collider& other) {
    if (isTriggered) return;
    KVD_CarController* car = TriggerTargets::CarOf(other);
    if (!car) return;
    // An AI car returns before isTriggered is set, so the gate stays open for the player.
    if (car->isAI) {
        car->AICrossCheckPoint(this);
        return;
    }
    // Set before the listeners run, so the gate already counts as passed when they are called.
    isTriggered = true;
    SetCollidersEnabled(false);
    ringFade_ = Flash(ringMaterial);
    signFade_ = Flash(signMaterial);
    eng::Log("Checkpoint " + std::to_string(order) + " passed by " + car->sceneObject().name);
    OnActivated.Invoke(*this, *car);
}

void CarVolumeCheckPoint::ResetState() {
    // The fades stop before the colours are restored; one still running would go on writing over
    // them.
    ringFade_.Kill();
    signFade_.Kill();
    SetCollidersEnabled(true);
    if (ringMaterial) ringMaterial->SetColor(ringColor);
    if (signMaterial) signMaterial->SetColor(signColor);
    isTriggered = false;
}

void CarVolumeCheckPoint::SetCollidersEnabled(bool enabled) {
    for (auto* c : GetComponents<eng::Collider>()) c->SetEnabled(enabled);
}
