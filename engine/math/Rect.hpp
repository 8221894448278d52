#pragma once
// 2D rectangle by corner (x, y) and size; y grows upwards like the rest of the engine.
#include "engine/math/Vector.hpp"

namespace eng {

struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  constexpr Rect() = default;
  constexpr Rect(float rx, float ry, float w, float h) : x(rx), y(ry), width(w), height(h) {}
  Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  float XMin() const { return x; }
  float YMin() const { return y; }
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vector2 Position() const { return {x, y}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 Min() const { return {XMin(), YMin()}; }
  Vector2 Max() const { return {XMax(), YMax()}; }

  // Min edges inside, max edges outside, so tiled rects never both claim a point.
  // allowInverse also accepts rects with a negative width or height.
  bool Contains(const Vector2& point, bool allowInverse = false) const;
  bool Overlaps(const Rect& other, bool allowInverse = false) const;

  // Point to (0..1, 0..1) inside the rect, clamped.
  static Vector2 PointToNormalized(const Rect& rect, const Vector2& point);
  static Vector2 NormalizedToPoint(const Rect& rect, const Vector2& normalized);

  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng
