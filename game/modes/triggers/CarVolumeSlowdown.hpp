#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "game/modes/triggers/TriggerTargets.hpp"

// A box that brakes a car crossing it: the speed allowed falls from the car's entry speed at the
// near face to `maxSpeed` at the far face (along the box's local z), shaped by `evaluateCurve`.
class CarVolumeSlowdown : public eng::Behaviour {
public:
    float maxSpeed = 10;  // units per second, at the far face
    eng::AnimationCurve evaluateCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    float boxHalfSizeZ = 0;
    float enterSpeed = 0;
    eng::Ref<eng::Rigidbody> rigidbody;  // the car that entered last; the cap follows it

    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // The speed allowed at depth z (the volume's local frame, 0 at its middle).
    float CapAt(float localZ) const;

private:
    BodiesInside<bool> inside_;
};
