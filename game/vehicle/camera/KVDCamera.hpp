#pragma once
#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "game/vehicle/camera/ChaseCameraRig.hpp"
#include "game/vehicle/camera/FloatRange.hpp"

class KVD_CarController;

// The chase camera rig of the cars: the root follows the car and looks along a damped direction of
// travel; the pivot child sits behind and above it, and the camera is the pivot's first child.
// Touches away from the HUD turn the view; under water it follows the car's side instead.
class KVDCamera : public ChaseCameraRig {
public:
    FloatRange onAirClampPitch{-30, 60};
    FloatRange underWaterClampPitch{-10, 30};
    eng::Ref<KVD_CarController> target;
    bool isOnAir = true;
    // Serves as the ease of the shake; near time 0 it must not be zero, or no shake is played.
    eng::AnimationCurve shakeSpringCurve;

    KVDCamera() {
        distance = 6.25f;
        height = 3.25f;
    }

    void Awake() override;
    void LateUpdate() override;

    void SetTarget(KVD_CarController* car);
    void ResetState();
    void ResetState(float distance, float side, float height);
    void TriggerUnderWater(bool underWater) { isOnAir = !underWater; }
    void PlayShakeSpring();

protected:
    eng::Transform* TargetTransform() const override;

private:
    void TouchLook(float dt);
    KVD_CarController* Car() const;
};
