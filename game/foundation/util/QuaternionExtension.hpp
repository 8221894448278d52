#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"

// Rotation blends written out by hand; the short way flips the first rotation when the two
// point into opposite halves.
class QuaternionExtension : public eng::Behaviour {
public:
    static eng::Quaternion Lerp(eng::Quaternion p, eng::Quaternion q, float t, bool shortWay);
    static eng::Quaternion Slerp(eng::Quaternion p, eng::Quaternion q, float t, bool shortWay);
    static eng::Quaternion Add(eng::Quaternion p, eng::Quaternion q);
    static eng::Quaternion ScalarMultiply(eng::Quaternion q, float scalar);
    static eng::Vector3 Slerp(eng::Vector3 start, eng::Vector3 end, float percent);
};
