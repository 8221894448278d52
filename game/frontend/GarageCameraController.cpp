/*
 * Poses the camera in two parts: a local position on the camera's transform, and pitch and yaw on
 * this object's own. A duration of 0 or less sets the pose at once and returns an empty tween.
 */
#include "game/frontend/GarageCameraController.hpp"

#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"

eng::Transform& GarageCameraController::Camera() const {
    eng::Transform* t = cameraTransform.Get();
    return t ? *t : transform();
}

eng::Vector3 GarageCameraController::GetCameraLocalPos() const { return Camera().localPosition(); }

void GarageCameraController::ApplyRotation() {
    transform().SetLocalRotation(eng::Quat::Euler(pitchRawRotation.x, pitchRawRotation.y, 0));
}

eng::Tween GarageCameraController::SetCameraLocalPosition(eng::Vector3 position, float duration) {
    eng::Transform& camera = Camera();
    // Stops an earlier move, which would otherwise go on writing the position against the new one.
    eng::Tween::Kill(camera, false);
    if (duration <= 0) {
        camera.SetLocalPosition(position);
        return {};
    }
    return eng::Tween::LocalMove(camera, position, duration);
}

eng::Tween GarageCameraController::SetRotation(float pitch, float yaw, float duration) {
    eng::Vector2 to{pitch, yaw};
    if (duration <= 0) {
        pitchRawRotation = to;
        ApplyRotation();
        return {};
    }
    eng::Ref<GarageCameraController> self(this);
    const eng::Vector2 from = pitchRawRotation;
    // Pitch and yaw are blended as plain numbers, not by the shortest turn: from 350 to 10 degrees
    // passes 180 halfway.
    return eng::Tween::Value(0, 1, duration, [self, from, to](float t) {
        if (auto* c = self.Get()) {
            c->pitchRawRotation = from + (to - from) * t;
            c->ApplyRotation();
        }
    });
}

eng::Tween GarageCameraController::SetTransform(eng::Vector3 position, float pitch, float yaw, float duration) {
    SetCameraLocalPosition(position, duration);
    // The caller gets the rotation's tween; the position runs for the same duration.
    return SetRotation(pitch, yaw, duration);
}
