#pragma once
// Vector helpers over GLM with the engine's conventions (left-handed, y up, angles in degrees).
#include "engine/math/Types.hpp"

namespace eng::Vec3 {

inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
inline Vector3 Min(const Vector3& a, const Vector3& b) { return glm::min(a, b); }
inline Vector3 Max(const Vector3& a, const Vector3& b) { return glm::max(a, b); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
  return direction - 2.f * glm::dot(normal, direction) * normal;
}

// Unit vector, or zero for a vector too short to have a direction.
Vector3 Normalized(const Vector3& v);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
// Direction turns on the sphere, length changes linearly; t is clamped.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);
// Unsigned angle in degrees, [0, 180].
float Angle(const Vector3& from, const Vector3& to);
// Positive when turning from -> to is clockwise looking down axis (SignedAngle(forward, right, up) == 90).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

}  // namespace eng::Vec3

namespace eng::Vec2 {

inline float Dot(const Vector2& a, const Vector2& b) { return glm::dot(a, b); }
inline float SqrMagnitude(const Vector2& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector2& v) { return glm::length(v); }
inline float Distance(const Vector2& a, const Vector2& b) { return glm::length(a - b); }
inline Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
inline Vector2 Min(const Vector2& a, const Vector2& b) { return glm::min(a, b); }
inline Vector2 Max(const Vector2& a, const Vector2& b) { return glm::max(a, b); }
inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
inline Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
  return direction - 2.f * glm::dot(normal, direction) * normal;
}
// Turned 90 degrees counter-clockwise.
inline Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }

Vector2 Normalized(const Vector2& v);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);
float Angle(const Vector2& from, const Vector2& to);
// Positive counter-clockwise.
float SignedAngle(const Vector2& from, const Vector2& to);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);

}  // namespace eng::Vec2
