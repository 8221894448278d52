/*
 * Multiplies a car's velocity once per physics step after it enters the pad, with the extra
 * effects kept for the player's car. The count in inside_ lets one pass start one Boost routine,
 * which then runs its full number of steps even if the car has already left.
 */
#include "game/modes/triggers/CarBoosterPlantform.hpp"

#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/TurboController.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"

namespace {
void SetNitroEffectOnly(KVD_CarController& car, bool flag) {
    if (auto* turbo = dynamic_cast<TurboController*>(car.turboController.Get())) turbo->isEffectOnly = flag;
}
}  // namespace

void CarBoosterPlantform::OnTriggerEnter(eng::Collider& other) {
    KVD_CarController* car = TriggerTargets::CarOf(other);
    if (!car) return;
    eng::Rigidbody* body = other.attachedRigidbody();
    if (!inside_.Enter(*body)) return;
    carController = car;
    if (!car->isAI) {
        if (auto* fx = CameraFXController::Current()) fx->TriggerBoosted();
        if (auto* audio = audioSource.Get()) audio->Play();
        SetNitroEffectOnly(*car, true);
    }
    // The cap comes before the push, so the car may end above it: 180 km/h is 50 units per second,
    // and six steps of 1.075 make that about 77.
    if (isClampSpeed) body->SetVelocity(eng::Vec3::ClampMagnitude(body->velocity(), maxSpeed / 3.6f));
    StartRoutine(Boost(body, BoostSteps(car->isAI)));
}

void CarBoosterPlantform::OnTriggerExit(eng::Collider& other) {
    KVD_CarController* car = TriggerTargets::CarOf(other);
    if (!car || !inside_.Exit(*other.attachedRigidbody())) return;
    SetNitroEffectOnly(*car, false);
}

eng::Routine CarBoosterPlantform::Boost(eng::Ref<eng::Rigidbody> body, int steps) {
    for (int i = 0; i < steps; ++i) {
        // The body can be destroyed between two steps, so the reference is read again each time.
        auto* b = body.Get();
        if (!b) co_return;
        b->SetVelocity(b->velocity() * velocityMul);
        co_await eng::WaitFixedStep();
    }
}
