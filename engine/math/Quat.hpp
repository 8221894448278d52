#pragma once
// Rotations with the engine's conventions: left-handed, y up, z forward; angles in degrees.
#include "engine/math/Types.hpp"

namespace eng::Quat {

inline float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

// Unit length; a zero quaternion becomes identity.
Quaternion Normalize(const Quaternion& q);

// Rotates about z, then x, then y (q = qy * qx * qz).
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& euler);
// The angles Euler would take to build q, each in [0, 360). At +-90 pitch the roll reads back as 0.
Vector3 EulerAngles(const Quaternion& q);

// Positive angles turn clockwise looking down the axis: AngleAxis(90, up) * forward == right.
Quaternion AngleAxis(float angleDeg, const Vector3& axis);
// Angle in [0, 360); identity gives axis right.
void ToAngleAxis(const Quaternion& q, float& angleDeg, Vector3& axis);

// z to forward, y as close to up as it can be. A zero forward gives identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalised lerp along the shortest path.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Degrees between two rotations, [0, 180].
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

}  // namespace eng::Quat
