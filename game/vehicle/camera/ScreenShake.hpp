/*
 * Declares a shake that needs no calls from outside once started, though Shake may also be called
 * directly.
 */
#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Transform.hpp"

// Shakes the camera for a moment whenever an obstacle is hit.
class ScreenShake : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> cameraTransform;
    // In seconds, counted from the latest hit.
    float shakeDuration = 0.2f;
    // Largest offset from the rest position, in local units.
    float shakeMagnitude = 0.4f;
    eng::Vector3 originalPosition{0};

    void Start() override;
    void OnDestroy() override;
    void Shake();

private:
    eng::Routine ShakeRoutine();
    eng::EventToken hitToken_{};
    bool subscribed_ = false;
    eng::RoutineHandle shaking_{};
    float elapsed_ = 0;
};
