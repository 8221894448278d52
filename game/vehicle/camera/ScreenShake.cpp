/*
 * Shakes the camera when the obstacle event fires, by setting random offsets around a stored rest
 * position. Start subscribes and OnDestroy unsubscribes; Shake zeroes the timer that ShakeRoutine
 * counts up, so the two share elapsed_ and originalPosition.
 */
#include "game/vehicle/camera/ScreenShake.hpp"

#include "engine/core/Time.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"

void ScreenShake::Start() {
    if (!cameraTransform.Get()) {
        if (auto* cam = eng::Camera::main()) cameraTransform = eng::Ref<eng::Transform>(&cam->transform());
    }
    eng::Ref<ScreenShake> self(this);
    hitToken_ = TrackLevelGlobalEvent::OnHitObstacles.Add([self] {
        if (auto* s = self.Get()) s->Shake();
    });
    subscribed_ = true;
}

void ScreenShake::OnDestroy() {
    if (subscribed_) TrackLevelGlobalEvent::OnHitObstacles.Remove(hitToken_);
    subscribed_ = false;
}

// A hit during a shake only restarts the timer: the rest position stays the one before the first hit.
void ScreenShake::Shake() {
    auto* t = cameraTransform.Get();
    if (!t) return;
    // A hit 0.15 s into a 0.2 s shake makes it last about 0.35 s in total.
    elapsed_ = 0;
    if (shaking_.IsRunning()) return;
    originalPosition = t->localPosition();
    shaking_ = StartRoutine(ShakeRoutine());
}

eng::Routine ScreenShake::ShakeRoutine() {
    while (elapsed_ < shakeDuration) {
        auto* t = cameraTransform.Get();
        if (!t) break;
        // Offsets start from the rest position, not the current one, so they never add up to a
        // drift.
        t->SetLocalPosition(originalPosition + eng::Random::InsideUnitSphere() * shakeMagnitude);
        elapsed_ += eng::Time::deltaTime();
        co_await eng::NextFrame();
    }
    // Without this the camera would stay at its last random offset.
    if (auto* t = cameraTransform.Get()) t->SetLocalPosition(originalPosition);
}
