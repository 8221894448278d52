#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Transform;
}

// A damped spring pulling `target`'s local position back to its origin, at a fixed step.
class SpringSimulation : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> target;
    float k = 300;  // stiffness
    float m = 1;    // mass
    float drag = 1;
    float mul = -1;

    void LateUpdate() override;
    // A push, given in world axes.
    void AddVelocity(eng::Vector3 push);

private:
    eng::Vector3 velocity{0, 0, 0};
    bool shouldUpdate = false;
};
