/*
 * Builds planes with a unit normal and intersects them with rays; where distance comes from a
 * point it uses the normal member, which is initialised first because it is declared first.
 */
#include "engine/math/Plane.hpp"

#include <cmath>

namespace eng {

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(Vec3::Normalized(inNormal)), distance(-Vec3::Dot(normal, inPoint)) {}

Plane::Plane(const Vector3& inNormal, float d) : normal(Vec3::Normalized(inNormal)), distance(d) {}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Vec3::Normalized(Vec3::Cross(b - a, c - a))), distance(-Vec3::Dot(normal, a)) {}

Plane Plane::Flipped() const {
  Plane p;
  p.normal = -normal;
  // Negating both keeps the same points and swaps the sides.
  p.distance = -distance;
  return p;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = Vec3::Dot(ray.direction, normal);
  const float toPlane = -Vec3::Dot(ray.origin, normal) - distance;
  if (std::fabs(along) < 1e-6f) {
    enter = 0.f;
    return false;
  }
  enter = toPlane / along;
  // From height 5 straight down onto y = 0, along is -1 and toPlane -5, so enter is 5. Starting on
  // the plane gives 0 and no hit.
  return enter > 0.f;
}

}  // namespace eng
