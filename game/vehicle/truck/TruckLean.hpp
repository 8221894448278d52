#pragma once
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Types.hpp"

namespace eng {
class Transform;
}

// How a truck leans this step, and the righting torques a tilt-to-torque curve gives for it.
struct TruckLean {
    eng::Vector3 up{0, 1, 0}, forward{0, 0, 1}, right{1, 0, 0};
    float tilt = 0;           // degrees between the truck's up and the direction opposite to gravity
    bool leansRight = false;  // the signed angle from its up to the world up about its forward is positive
    bool leansUp = false;     // the same about its right
    float t1 = 0;             // the curve at the angle between its up and the world up
    float t2 = 0;             // the curve at the angle between its up and the world forward

    static TruckLean Of(const eng::Transform& truck, const eng::AnimationCurve& forceTorque);
    // The default tilt-to-torque curve: (0, 0) to (120, 20000), flat at both ends.
    static eng::AnimationCurve DefaultForceTorque();
};
