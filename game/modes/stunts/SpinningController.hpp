#pragma once
#include "engine/core/Ref.hpp"
#include "game/modes/stunts/SpinMotion.hpp"

namespace eng {
class Collider;
}

// A spin jump's settings placed in a level, which a spin trigger hands to the car. It also carries
// an older way to spin a body itself (StartWithTarget), which switches `mainCollider` off meanwhile.
class SpinningController : public SpinMotion {
public:
    eng::Ref<eng::Collider> mainCollider;

    void Awake() override { SetEnabled(false); }
    void StartWithTarget(eng::Rigidbody& body);
    void FixedUpdate() override;

protected:
    void OnSpinEnded() override;

private:
    eng::Ref<eng::Rigidbody> target_;
    eng::Ref<KVD_CarController> car_;
};
