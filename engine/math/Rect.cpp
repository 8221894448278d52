/*
 * Answers point and overlap queries on rects and maps points to and from a rect's own 0..1
 * coordinates, reordering negative sizes first only when the caller allows it.
 */
#include "engine/math/Rect.hpp"

#include "engine/math/Mathf.hpp"

namespace eng {
namespace {

// The same rect with non-negative width and height.
Rect Ordered(const Rect& r) {
  Rect o = r;
  // Moving the corner by the negative size keeps the covered area: x 5, width -3 becomes x 2,
  // width 3.
  if (o.width < 0.f) {
    o.x += o.width;
    o.width = -o.width;
  }
  if (o.height < 0.f) {
    o.y += o.height;
    o.height = -o.height;
  }
  return o;
}

}  // namespace

bool Rect::Contains(const Vector2& point, bool allowInverse) const {
  const Rect r = allowInverse ? Ordered(*this) : *this;
  return point.x >= r.XMin() && point.x < r.XMax() && point.y >= r.YMin() && point.y < r.YMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  const Rect a = allowInverse ? Ordered(*this) : *this;
  const Rect b = allowInverse ? Ordered(other) : other;
  // Strict comparisons mean rects that merely share an edge do not overlap.
  return b.XMax() > a.XMin() && b.XMin() < a.XMax() && b.YMax() > a.YMin() && b.YMin() < a.YMax();
}

Vector2 Rect::PointToNormalized(const Rect& rect, const Vector2& point) {
  return {Mathf::InverseLerp(rect.XMin(), rect.XMax(), point.x), Mathf::InverseLerp(rect.YMin(), rect.YMax(), point.y)};
}

Vector2 Rect::NormalizedToPoint(const Rect& rect, const Vector2& normalized) {
  return {Mathf::Lerp(rect.XMin(), rect.XMax(), normalized.x), Mathf::Lerp(rect.YMin(), rect.YMax(), normalized.y)};
}

}  // namespace eng
