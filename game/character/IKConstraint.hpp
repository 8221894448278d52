#pragma once
#include "engine/core/Behaviour.hpp"

// A constraint the IK driver applies after the animation; it never runs by itself.
class IKConstraint : public eng::Behaviour {
public:
    float weight = 1;
    // Applies the constraint with an extra weight factor w.
    virtual void UpdateIK(float w) = 0;
};
