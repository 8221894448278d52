/*
 * Grows the box and answers overlap, distance and ray queries. Encapsulate merges corners, and
 * SetMinMax turns them back into the stored centre and half size; the queries derive the corners
 * again through Min and Max. Extents are expected to be non-negative: otherwise the low corner
 * passes the high one and Contains finds nothing.
 */
#include "engine/math/Bounds.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.hpp"

namespace eng {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}

// A default box is a point at the origin, so growing one from it also takes in the origin.
void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vec3::Min(Min(), point), Vec3::Max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vec3::Min(Min(), other.Min()), Vec3::Max(Max(), other.Max()));
}

// Half goes to each side: size 4 expanded by 2 becomes 6.
void Bounds::Expand(float amount) { extents += Vector3(amount * 0.5f); }

void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

bool Bounds::Contains(const Vector3& point) const {
  const Vector3 lo = Min(), hi = Max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
         point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 lo = Min(), hi = Max(), oLo = other.Min(), oHi = other.Max();
  return lo.x <= oHi.x && hi.x >= oLo.x && lo.y <= oHi.y && hi.y >= oLo.y && lo.z <= oHi.z && hi.z >= oLo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const { return glm::clamp(point, Min(), Max()); }

float Bounds::SqrDistance(const Vector3& point) const { return Vec3::SqrMagnitude(point - ClosestPoint(point)); }

bool Bounds::IntersectRay(const Ray& ray) const {
  float distance;
  return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test: the ray is inside the box between the latest entry and the earliest exit.
  float tNear = Mathf::NegativeInfinity;
  float tFar = Mathf::Infinity;
  const Vector3 lo = Min(), hi = Max();
  for (int axis = 0; axis < 3; ++axis) {
    const float o = ray.origin[axis];
    const float d = ray.direction[axis];
    // Parallel to this slab: the origin alone decides between a miss and no limit from this axis.
    if (std::fabs(d) < 1e-8f) {
      if (o < lo[axis] || o > hi[axis]) {
        distance = 0.f;
        return false;
      }
      continue;
    }
    float t0 = (lo[axis] - o) / d;
    float t1 = (hi[axis] - o) / d;
    // With a negative direction the high face is met first.
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
  }
  // A negative tFar puts the whole box behind the origin. A slab from -1 to 1 seen from -5 along
  // +1 gives 4 and 6, so distance is 4.
  if (tNear > tFar || tFar < 0.f) {
    distance = 0.f;
    return false;
  }
  // A zero ray direction leaves tNear unset; the origin is then inside the box.
  distance = std::isinf(tNear) ? 0.f : tNear;
  return true;
}

}  // namespace eng
