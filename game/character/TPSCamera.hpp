#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Types.hpp"
#include "engine/tween/Tween.hpp"
#include "game/vehicle/camera/CameraCollision.hpp"
#include "game/vehicle/camera/FloatRange.hpp"

// The third-person orbit camera of the walking character: the pivot follows a point on the
// character and turns with a finger drag that did not start on the UI; the camera child sits at a
// fixed offset and is kept out of walls.
class TPSCamera : public eng::Behaviour {
public:
    static constexpr int kNoFinger = 8943257;

    eng::Ref<eng::Transform> cameraTransform;
    eng::Ref<CameraCollision> cameraCollision;
    float distance = 4, side = 0, height = 0.5f;
    FloatRange clampPitchOnAir{-40, 70};
    FloatRange clampPitchUnderWater{-10, 30};
    float addedLookPitch = 0, addedLookYaw = 0;
    int lookFingerId = kNoFinger;
    eng::Vector2 previousTouchPosition{0, 0};
    eng::Ref<eng::Transform> target;
    eng::Ref<eng::Transform> cachedTransform;
    bool isOnAir = true;
    eng::Tween blendTween;

    void SetCameraPosition(float side, float height, float distance);
    void ResetState();
    void ResetState(float distance, float side, float height);
    void TriggerUnderWater(bool underwater) { isOnAir = !underwater; }
    void SetTarget(eng::Transform* t) { target = t; }
    void Blend(eng::Vector3 lookForward, float duration);
    static float ClampAngle(float angle, float min, float max);

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void TouchLook();
    void EndPose(eng::Vector3& position, eng::Quaternion& rotation) const;
};
