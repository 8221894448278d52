#pragma once
// Plane dot(normal, p) + distance == 0, normal of unit length.
#include "engine/math/Ray.hpp"

namespace eng {

struct Plane {
  Vector3 normal = Vec3::up;
  float distance = 0.f;

  Plane() = default;
  Plane(const Vector3& inNormal, const Vector3& inPoint);
  Plane(const Vector3& inNormal, float d);
  // Normal is Cross(b - a, c - a), normalised.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c);

  float GetDistanceToPoint(const Vector3& point) const { return Vec3::Dot(normal, point) + distance; }
  // True on the side the normal points to.
  bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.f; }
  bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
  Vector3 ClosestPointOnPlane(const Vector3& point) const { return point - normal * GetDistanceToPoint(point); }
  Plane Flipped() const;
  // enter is the distance along the ray; false (enter 0) when parallel, false with a negative enter when behind.
  bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace eng
