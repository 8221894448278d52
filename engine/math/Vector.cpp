/*
 * Implements the vector helpers that take more than a single GLM call. Arithmetic common to two
 * and three dimensions sits in file-local templates, which the functions of each namespace reach
 * through thin wrappers; the angle code is written per dimension because the cross product
 * differs. Nothing is remembered between calls: the velocity SmoothDamp needs lives with the
 * caller, who passes the same variable back on each step.
 */
#include "engine/math/Vector.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"

namespace eng {
namespace {

// Vec2 and Vec3 share these; V is a GLM float vector.
template <class V>
V NormalizedT(const V& v) {
  const float mag = glm::length(v);
  return mag > 1e-5f ? v / mag : V(0.f);
}

template <class V>
V MoveTowardsT(const V& current, const V& target, float maxDistanceDelta) {
  const V delta = target - current;
  const float sqrDist = glm::dot(delta, delta);
  // The zero test avoids dividing by zero below. A negative step never snaps to the target but
  // moves away from it: from 0 towards 10 with -2 gives -2.
  if (sqrDist == 0.f || (maxDistanceDelta >= 0.f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

template <class V>
V ClampMagnitudeT(const V& v, float maxLength) {
  const float sqrMag = glm::dot(v, v);
  // Comparing squares saves the square root for vectors that are already short enough.
  if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
  return v;
}

template <class V>
V SmoothDampT(const V& current, V target, V& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
  // The floor keeps omega finite when the caller passes zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float exp = Mathf::detail::SpringDecay(omega, deltaTime);
  const V originalTo = target;
  V change = current - target;
  // Limiting the distance the spring sees limits its speed: maxSpeed 10 with smoothTime 0.3 treats
  // any gap over 3 as 3.
  const float maxChange = maxSpeed * smoothTime;
  const float sqrMag = glm::dot(change, change);
  if (sqrMag > maxChange * maxChange) change = change / std::sqrt(sqrMag) * maxChange;
  // Shifts the working target to match the limited gap; originalTo keeps the real one for the
  // overshoot test.
  target = current - change;
  const V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  V output = target + (change + temp) * exp;
  // Positive when the output lies beyond the real target as seen from the start point.
  if (glm::dot(originalTo - current, output - originalTo) > 0.f) {
    // Passed the target: settle on it at rest.
    output = originalTo;
    currentVelocity = V(0.f);
  }
  return output;
}

}  // namespace

namespace Vec3 {

Vector3 Normalized(const Vector3& v) { return NormalizedT(v); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  return MoveTowardsT(current, target, maxDistanceDelta);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) { return ClampMagnitudeT(v, maxLength); }
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  return SmoothDampT(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Angle(const Vector3& from, const Vector3& to) {
  if (SqrMagnitude(from) < 1e-15f || SqrMagnitude(to) < 1e-15f) return 0.f;
  // atan2 keeps small angles accurate where acos of the dot product would not.
  return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // Only the sign of the dot product is used, so axis need not be unit length.
  return Angle(from, to) * Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  const float sqrMag = SqrMagnitude(onNormal);
  if (sqrMag < 1e-15f) return zero;
  // Dividing by the squared length lets onNormal have any length: (3,4,0) onto (2,0,0) gives 6 / 4
  // = 1.5, hence (3,0,0).
  return onNormal * (glm::dot(v, onNormal) / sqrMag);
}

// A near-zero normal projects to zero, so v comes back unchanged.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  const float magA = glm::length(a);
  const float magB = glm::length(b);
  // A vector this short has no usable direction to turn, so blend in a straight line.
  if (magA < 1e-6f || magB < 1e-6f) return LerpUnclamped(a, b, t);
  const Vector3 dirA = a / magA;
  const Vector3 dirB = b / magB;
  const float angle = Angle(dirA, dirB) * Mathf::Deg2Rad;
  // Nearly parallel directions give a cross product too short to serve as an axis.
  if (angle < 1e-4f) return LerpUnclamped(a, b, t);
  Vector3 axis = glm::cross(dirA, dirB);
  // Small angles have already returned, so a tiny cross product here means nearly opposite
  // directions.
  if (SqrMagnitude(axis) < 1e-12f) {
    // Opposite directions: any perpendicular axis will do; prefer turning about up.
    axis = glm::cross(dirA, std::fabs(dirA.y) < 0.99f ? up : right);
  }
  const Vector3 dir = glm::angleAxis(angle * t, glm::normalize(axis)) * dirA;
  return dir * Mathf::LerpUnclamped(magA, magB, t);
}

}  // namespace Vec3

namespace Vec2 {

Vector2 Normalized(const Vector2& v) { return NormalizedT(v); }
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  return MoveTowardsT(current, target, maxDistanceDelta);
}
Vector2 ClampMagnitude(const Vector2& v, float maxLength) { return ClampMagnitudeT(v, maxLength); }
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
  return SmoothDampT(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Angle(const Vector2& from, const Vector2& to) {
  if (SqrMagnitude(from) < 1e-15f || SqrMagnitude(to) < 1e-15f) return 0.f;
  const float cross = from.x * to.y - from.y * to.x;
  // The absolute value drops the turning sense, which SignedAngle puts back from the same cross
  // product.
  return std::atan2(std::fabs(cross), glm::dot(from, to)) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector2& from, const Vector2& to) {
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

}  // namespace Vec2
}  // namespace eng
