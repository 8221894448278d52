/*
 * Spends a car's nitro budget while the input is positive, pushing the body and running the
 * effects from one update. isActive_ remembers whether the effects play, so they start and stop
 * once per burst.
 */
#include "game/vehicle/TurboController.hpp"

#include <algorithm>

#include "engine/core/Transform.hpp"
#include "game/vehicle/KVD_CarController.hpp"

void TurboController::Initialize() {
    isActive_ = false;
    activeTime = config().duration;
    carController = eng::Ref<KVD_CarController>(GetComponentInParent<KVD_CarController>());
}

void TurboController::ResetState() {
    isActive_ = false;
    activeTime = config().duration;
}

void TurboController::OnUpdate(float input, float deltaTime) {
    if (input > 0 && activeTime > 0) {
        // Clamped at zero: a 0.02 s frame with 0.01 s left still pushes, and the next update takes
        // the stop branch.
        activeTime = std::max(activeTime - deltaTime, 0.f);
        if (!isActive_) {
            PlayFx();
            isActive_ = true;
        }
        if (!isEffectOnly) {
            if (auto* body = target.Get()) body->AddRelativeForce({0, 0, input * 25.f * config().force});
            StickOnRoad();
        }
    } else if (isActive_) {
        StopFx();
        isActive_ = false;
    }
}

void TurboController::PlayFx() {
    for (auto& p : particleFXs)
        if (auto* ps = p.Get()) ps->Play(true);
    if (auto* a = audioSource.Get()) a->Play();
}

void TurboController::StopFx() {
    for (auto& p : particleFXs)
        if (auto* ps = p.Get()) ps->Stop(true);
    if (auto* a = audioSource.Get()) a->Stop();
}

void TurboController::StickOnRoad() {
    auto* body = target.Get();
    if (!body) return;
    eng::Vector3 up = body->transform().up();
    // Presses along the body's own down axis, so the force follows the car's tilt on a banked
    // road.
    body->AddForce(-up * 25.f * config().downForce);
}
