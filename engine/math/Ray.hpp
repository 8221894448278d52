/*
 * Pairs a start point with a unit direction, so the distance given to GetPoint is measured in
 * world length along the ray.
 */
#pragma once
#include "engine/math/Vector.hpp"

namespace eng {

struct Ray {
  Vector3 origin{0.f};
  Vector3 direction = Vec3::forward;  // unit length; the constructor normalises

  Ray() = default;
  Ray(const Vector3& rayOrigin, const Vector3& rayDirection)
      : origin(rayOrigin), direction(Vec3::Normalized(rayDirection)) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
