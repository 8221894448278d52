/*
 * Keeps the camera's settings and running state side by side. Angles are in degrees and add up on
 * top of currentForward, which follows targetForward; side, height and distance describe the
 * pivot's pose under the root.
 */
#pragma once
#include <map>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/tween/Tween.hpp"
#include "game/vehicle/camera/CameraCollision.hpp"
#include "game/vehicle/camera/FloatRange.hpp"

class KVD_CarController;

// The chase camera rig: the root follows the car and looks along a damped direction of travel;
// the pivot child sits behind and above it, and the camera is the pivot's first child.
class KVDCamera : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> cameraPivotTransform;
    eng::Ref<eng::Transform> cameraTransform;
    eng::Ref<eng::ParticleSystem> windParticleSystem;
    eng::Ref<CameraCollision> cameraCollision;
    bool collisionEnabled = true;
    // Base rate per second; DampingFactor raises it with speed, up to three times.
    float rotationDamping = 3;
    float distance = 6.25f;
    float side = 0;
    float height = 3.25f;
    // Limits of addedLookPitch, where positive looks down; isOnAir picks between the two ranges.
    FloatRange onAirClampPitch{-30, 60};
    FloatRange underWaterClampPitch{-10, 30};
    eng::Ref<KVD_CarController> target;
    bool applyGroundedNormal = false;
    // The damped heading, kept between frames; targetForward is where it is going.
    eng::Vector3 currentForward{0, 0, 1};
    eng::Vector3 targetForward{0, 0, 1};
    float addedLookPitch = 0;
    float addedLookYaw = 0;
    // Pitch from speed and slope, eased toward targetSpeedLookPitch.
    float speedLookPitch = 0;
    float targetSpeedLookPitch = 0;
    bool isOnAir = true;
    eng::Ref<eng::Transform> cachedTransform;
    eng::Tween blendTween;
    // A smoothed copy of the car's normal, updated while applyGroundedNormal is on.
    eng::Vector3 groundedNormal{0, 1, 0};
    eng::Tween tweenMaxLookPitch;
    // Last position by finger id. While it has entries, the look angles don't return to centre.
    std::map<int, eng::Vector2> previousTouchPoints;
    // True between Play and Stop of the wind particles.
    bool isWindAvailable = false;
    eng::Vector3 cameraPreviousPosition{0};
    // Scales the speed pitch. It is not a hard limit, as a steep climb can push the factor above
    // 1.
    float maxTargetSpeedLookPitch = 15;
    // Serves as the ease of the shake; near time 0 it must not be zero, or no shake is played.
    eng::AnimationCurve shakeSpringCurve;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetTarget(KVD_CarController* car);
    void SetCameraPosition(float side, float height, float distance);
    void SetDistance(float d);
    void SetSide(float s);
    void SetHeight(float h);
    void ResetState();
    void ResetState(float distance, float side, float height);
    void ResetRotation();
    void TriggerUnderWater(bool underWater) { isOnAir = !underWater; }
    void SetMaxTargetLookPitch(float value);
    void TweenPitch(float value);
    void ApplyGroundedNormal(bool flag);
    bool IsGroundedNormalApplied() const { return applyGroundedNormal; }
    // The vector overload cuts to a heading at once; the float one eases the pivot over a
    // duration.
    void Blend(eng::Vector3 forward);
    void Blend(float duration);
    void PlayShakeSpring();

    // The damping factor k of a frame: 1 - exp(-dt * damping * (1 + 2 * clamp01((v - 3) / 92))).
    static float DampingFactor(float dt, float rotationDamping, float speedMs);

private:
    void TouchLook(float dt);
    void UpdateTargetTransformation();
    void PlacePivotLocal();
    eng::Vector3 RestOffset() const { return {side, height, -distance}; }
    eng::Quaternion RestRotation() const;
    KVD_CarController* Car() const;
};
