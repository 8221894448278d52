#pragma once
#include <map>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/tween/Tween.hpp"
#include "game/vehicle/camera/CameraCollision.hpp"

// What the car and truck chase cameras share: the rig (root following the target, pivot behind and
// above it, camera as the pivot's first child), its offsets, blends, look pitch and wind.
class ChaseCameraRig : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> cameraPivotTransform;
    eng::Ref<eng::Transform> cameraTransform;
    eng::Ref<eng::ParticleSystem> windParticleSystem;
    eng::Ref<CameraCollision> cameraCollision;
    bool collisionEnabled = true;
    float rotationDamping = 3;
    float distance = 6;
    float side = 0;
    float height = 3;
    bool applyGroundedNormal = false;
    eng::Vector3 currentForward{0, 0, 1};
    eng::Vector3 targetForward{0, 0, 1};
    float addedLookPitch = 0;
    float addedLookYaw = 0;
    float speedLookPitch = 0;
    float targetSpeedLookPitch = 0;
    eng::Ref<eng::Transform> cachedTransform;
    eng::Tween blendTween;
    eng::Vector3 groundedNormal{0, 1, 0};
    eng::Tween tweenMaxLookPitch;
    std::map<int, eng::Vector2> previousTouchPoints;
    bool isWindAvailable = false;
    eng::Vector3 cameraPreviousPosition{0};
    float maxTargetSpeedLookPitch = 15;

    void OnDisable() override;

    void SetCameraPosition(float side, float height, float distance);
    void SetDistance(float d);
    void SetSide(float s);
    void SetHeight(float h);
    void ResetRotation();
    void SetMaxTargetLookPitch(float value);
    void TweenPitch(float value);
    void ApplyGroundedNormal(bool flag);
    bool IsGroundedNormalApplied() const { return applyGroundedNormal; }
    void Blend(eng::Vector3 forward);
    void Blend(float duration);

    // The damping factor k of a frame: 1 - exp(-dt * damping * (1 + 2 * clamp01((v - 3) / 92))).
    static float DampingFactor(float dt, float rotationDamping, float speedMs);

protected:
    // What the rig follows; null when there is nothing to follow.
    virtual eng::Transform* TargetTransform() const = 0;
    void CacheRig();
    // Wind particles ahead of the target while on, stopped when off.
    void Wind(bool on, eng::Vector3 targetPosition);
    // One frame of turning toward targetForward: the look offsets decay unless a look is held, the
    // speed look pitch follows its goal, and the forward follows along the ground normal or level.
    void FollowForward(float dt, float speedMs, bool lookHeld, bool groundedForward, eng::Vector3 normalGoal);
    void UpdateTargetTransformation();
    eng::Vector3 RestOffset() const { return {side, height, -distance}; }
    eng::Quaternion RestRotation() const;

private:
    void PlacePivotLocal();
};
