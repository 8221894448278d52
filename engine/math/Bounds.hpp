#pragma once
// Axis-aligned box by centre and half size.
#include "engine/math/Ray.hpp"

namespace eng {

struct Bounds {
  Vector3 center{0.f};
  Vector3 extents{0.f};

  Bounds() = default;
  Bounds(const Vector3& boxCenter, const Vector3& size) : center(boxCenter), extents(size * 0.5f) {}

  Vector3 Size() const { return extents * 2.f; }
  void SetSize(const Vector3& size) { extents = size * 0.5f; }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  void SetMinMax(const Vector3& min, const Vector3& max);

  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  // Grows the size (not the extents) by amount on every axis.
  void Expand(float amount);
  void Expand(const Vector3& amount);

  // Both inclusive of the faces.
  bool Contains(const Vector3& point) const;
  bool Intersects(const Bounds& other) const;
  Vector3 ClosestPoint(const Vector3& point) const;
  // Squared distance from point to the box; 0 inside.
  float SqrDistance(const Vector3& point) const;
  bool IntersectRay(const Ray& ray) const;
  // distance is to the entry point; negative when the ray starts inside.
  bool IntersectRay(const Ray& ray, float& distance) const;

  bool operator==(const Bounds&) const = default;
};

}  // namespace eng
