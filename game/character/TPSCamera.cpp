/*
 * Turns a pivot by finger drags and holds a camera child at an offset behind it. LateUpdate adds
 * touch movement to pitch and yaw, clamps the pitch to the air or water range, places the pivot on
 * the target and then lets the collision component act. Blend takes over pitch and yaw at once and
 * eases only the camera's local pose, so a drag can go on turning the pivot during a blend.
 */
#include "game/character/TPSCamera.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "game/foundation/util/TouchUtility.hpp"

using namespace eng;

void TPSCamera::Awake() {
    cachedTransform = &transform();
    if (auto* cam = cameraTransform.Get()) cameraCollision = cam->sceneObject().GetComponent<CameraCollision>();
}

void TPSCamera::SetCameraPosition(float s, float h, float d) {
    side = s;
    height = h;
    distance = d;
    if (auto* cam = cameraTransform.Get()) {
        cam->SetLocalPosition({side, height, -distance});
        // Looks from the offset back to the pivot: at (0, 0.5, -4) the view direction is (0, -0.5,
        // 4).
        cam->SetLocalRotation(Quat::LookRotation({-side, -height, distance}, Vec3::up));
    }
}

void TPSCamera::ResetState() {
    if (auto* c = cameraCollision.Get()) c->ResetState();
    isOnAir = true;
}

void TPSCamera::ResetState(float d, float s, float h) {
    ResetState();
    SetCameraPosition(s, h, d);
}

// Takes off a single turn at most, enough for an angle that grows in small steps: 370 becomes 10
// before the clamp.
float TPSCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return Mathf::Clamp(angle, min, max);
}

void TPSCamera::TouchLook() {
    int count = TouchUtility::TouchCount();
    if (count == 0) {
        lookFingerId = kNoFinger;
        return;
    }
    float dt = Time::deltaTime();
    for (int i = 0; i < count; ++i) {
        Touch touch = TouchUtility::GetTouch(i);
        if (touch.phase == TouchPhase::Began) {
            // A drag that begins on the UI does not become the look finger, while a newer touch
            // elsewhere takes over from the current one. Storing its position here makes the first
            // movement start from zero.
            if (!TouchUtility::TouchedUI(touch.fingerId)) {
                lookFingerId = touch.fingerId;
                previousTouchPosition = touch.position;
            }
        } else if (touch.fingerId == lookFingerId) {
            Vector2 d = touch.position - previousTouchPosition;
            // With a frame time of 0.02, a drag of 10 units turns the view by 20 * 0.02 * 10 = 4
            // degrees.
            addedLookPitch -= 20.f * dt * d.y;
            addedLookYaw += 20.f * dt * d.x;
            previousTouchPosition = touch.position;
        }
    }
}

void TPSCamera::LateUpdate() {
    TouchLook();
    const FloatRange& limits = isOnAir ? clampPitchOnAir : clampPitchUnderWater;
    addedLookPitch = ClampAngle(addedLookPitch, limits.min, limits.max);
    Transform* goal = target.Get();
    if (!goal) return;
    transform().SetPositionAndRotation(goal->position(), Quat::Euler(addedLookPitch, addedLookYaw, 0));
    if (auto* c = cameraCollision.Get(); c && (c->isOverlap > 0 || c->triggerExit)) c->ExecuteOverlap(goal->position());
}

void TPSCamera::EndPose(Vector3& position, Quaternion& rotation) const {
    position = {side, height, -distance};
    rotation = Quat::LookRotation({-side, -height, distance}, Vec3::up);
}

void TPSCamera::Blend(Vector3 lookForward, float duration) {
    Vector3 euler = Quat::EulerAngles(Quat::LookRotation(lookForward, Vec3::up));
    // Read back in [0, 360); an upward look reads near 360 and must stay a small negative pitch, or
    // the clamp would swing it to the steepest downward limit.
    addedLookPitch = euler.x > 180.f ? euler.x - 360.f : euler.x;
    addedLookYaw = euler.y;

    Transform* cam = cameraTransform.Get();
    if (!cam) return;
    // The pivot jumps to its new orbit at once, so the camera's world pose is saved and put back;
    // otherwise the picture would jump before the blend starts.
    Vector3 camPos = cam->position();
    Quaternion camRot = cam->rotation();
    if (auto* goal = target.Get()) transform().SetPosition(goal->position());
    transform().SetRotation(Quat::Euler(addedLookPitch, addedLookYaw, 0));
    cam->SetPositionAndRotation(camPos, camRot);

    Vector3 endPos;
    Quaternion endRot;
    EndPose(endPos, endRot);
    auto apply = [this](Vector3 p, Quaternion q) {
        if (auto* c = cameraCollision.Get()) c->SetLocalPositionAndRotation(p, q);
        else if (auto* t = cameraTransform.Get()) t->SetLocalPosition(p), t->SetLocalRotation(q);
    };
    // A blend still running would go on writing its own pose against the new one.
    if (blendTween.IsActive()) blendTween.Kill();
    if (duration <= 0) {
        apply(endPos, endRot);
        return;
    }
    Vector3 startPos = cam->localPosition();
    Quaternion startRot = cam->localRotation();
    blendTween = Tween::Value(0, 1, duration, [apply, startPos, startRot, endPos, endRot](float t) {
        // The horizontal offset swings around the pivot while the height moves in a straight line,
        // so the camera circles the character instead of cutting through.
        Vector3 flat = Vec3::Slerp({startPos.x, 0, startPos.z}, {endPos.x, 0, endPos.z}, t);
        float y = startPos.y + (endPos.y - startPos.y) * Mathf::Clamp01(t);
        apply({flat.x, y, flat.z}, Quat::Slerp(startRot, endRot, t));
    });
    blendTween.SetTarget(*this);
}

void TPSCamera::OnDisable() {
    if (blendTween.IsActive()) blendTween.Kill();
    blendTween = Tween();
}
