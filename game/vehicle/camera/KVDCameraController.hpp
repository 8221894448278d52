#pragma once
#include "engine/core/Ref.hpp"
#include "game/vehicle/camera/ChaseCameraRig.hpp"
#include "game/vehicle/camera/FloatRange.hpp"

namespace eng {
class Rigidbody;
}

// The chase camera of the arena trucks: the car camera's rig following a body, without touch look,
// under-water mode or landing spring.
class KVDCameraController : public ChaseCameraRig {
public:
    static inline eng::Ref<KVDCameraController> Instance;
    FloatRangeNew onAirClampPitch{-30, 60};
    eng::Ref<eng::Rigidbody> target;

    void Start() override;
    void LateUpdate() override;

    void SetTarget(eng::Rigidbody* body);
    void ResetState();
    void ResetState(float distance, float side, float height);

protected:
    eng::Transform* TargetTransform() const override;
};
