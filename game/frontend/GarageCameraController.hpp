#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "engine/tween/Tween.hpp"

// The garage camera: a local position with a pitch and yaw, moved by tweens. Until the garage
// stage's camera exists it only places its own transform.
class GarageCameraController : public eng::Behaviour {
public:
    eng::Vector2 pitchRawRotation{0, 0};  // pitch, yaw in degrees of this pivot
    eng::Ref<eng::Transform> cameraTransform;  // placed at the pose's local position; this one when unset

    eng::Tween SetTransform(eng::Vector3 position, float pitch, float yaw, float duration);
    eng::Tween SetCameraLocalPosition(eng::Vector3 position, float duration);
    eng::Tween SetRotation(float pitch, float yaw, float duration);
    eng::Vector3 GetCameraLocalPos() const;

private:
    void ApplyRotation();
    eng::Transform& Camera() const;
};
