/*
 * Blends rotations and directions as weighted sums: both quaternion blends build their result from
 * ScalarMultiply and Add, and Slerp hands over to Lerp when the sine it divides by is close to
 * zero.
 */
#include "game/foundation/util/QuaternionExtension.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector.hpp"

eng::Quaternion QuaternionExtension::Lerp(eng::Quaternion p, eng::Quaternion q, float t, bool shortWay) {
    // p and -p are the same rotation, and negating p turns the dot positive, so this recurses once
    // at most.
    if (shortWay && glm::dot(p, q) < 0) return Lerp(ScalarMultiply(p, -1), q, t, true);
    return Add(ScalarMultiply(p, 1 - t), ScalarMultiply(q, t));
}

eng::Quaternion QuaternionExtension::Slerp(eng::Quaternion p, eng::Quaternion q, float t, bool shortWay) {
    float dot = glm::dot(p, q);
    if (shortWay && dot < 0) return Slerp(ScalarMultiply(p, -1), q, t, true);
    // Rounding can push the dot of two unit quaternions just past 1, where acos gives NaN.
    float angle = std::acos(std::clamp(dot, -1.f, 1.f));
    float s = std::sin(angle);
    if (std::abs(s) < 1e-6f) return Lerp(p, q, t, false);  // (nearly) the same rotation
    return Add(ScalarMultiply(p, std::sin((1 - t) * angle) / s), ScalarMultiply(q, std::sin(t * angle) / s));
}

eng::Quaternion QuaternionExtension::Add(eng::Quaternion p, eng::Quaternion q) {
    return {p.w + q.w, p.x + q.x, p.y + q.y, p.z + q.z};
}

eng::Quaternion QuaternionExtension::ScalarMultiply(eng::Quaternion q, float scalar) {
    return {q.w * scalar, q.x * scalar, q.y * scalar, q.z * scalar};
}

eng::Vector3 QuaternionExtension::Slerp(eng::Vector3 start, eng::Vector3 end, float percent) {
    float dot = std::clamp(glm::dot(start, end), -1.f, 1.f);
    float theta = std::acos(dot) * percent;
    // The part of end at right angles to start; start must be a unit vector for this.
    eng::Vector3 relative = eng::Vec3::Normalized(end - start * dot);
    return start * std::cos(theta) + relative * std::sin(theta);
}
