/*
 * Tests boxes, planes and rectangles, mostly through tables whose rows carry their own expected
 * result. A Bounds is built from its centre and full size, a Plane from a normal and a point or
 * from three points, and a Rect from a corner and a size. The edge rules differ: boxes that merely
 * touch do intersect, while rects that share an edge do not overlap.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.hpp"
#include "engine/math/Plane.hpp"
#include "engine/math/Rect.hpp"
#include "tests/engine/math/MathExpect.hpp"

namespace eng {
namespace {

using test::Near;

TEST(Bounds, EncapsulateGrowsToCoverPointsAndBoxes) {
  Bounds b(Vec3::zero, Vec3::one);
  // The box starts at -0.5..0.5 on each axis; only the x maximum has to move to take in the point.
  b.Encapsulate(Vector3{2.f, 0.f, 0.f});
  EXPECT_TRUE(Near(b.Min(), {-0.5f, -0.5f, -0.5f}));
  EXPECT_TRUE(Near(b.Max(), {2.f, 0.5f, 0.5f}));
  // This box spans -4..-2 on y, which sets the new minimum.
  b.Encapsulate(Bounds({0.f, -3.f, 0.f}, {1.f, 2.f, 1.f}));
  EXPECT_TRUE(Near(b.Min(), {-0.5f, -4.f, -0.5f}));
  b.Encapsulate(Vec3::zero);  // already inside: unchanged
  EXPECT_TRUE(Near(b.Max(), {2.f, 0.5f, 0.5f}));
  // The amount is added to the full size, so each face moves out by half of it: 2 becomes 2.5.
  b.Expand(1.f);
  EXPECT_TRUE(Near(b.Max(), {2.5f, 1.f, 1.f}));
}

TEST(Bounds, IntersectsContainsAndDistance) {
  const Bounds unit(Vec3::zero, Vec3::one * 2.f);  // -1..1
  struct Case {
    const char* what;
    Bounds other;
    bool expected;
  };
  const Case cases[] = {
      {"overlapping", Bounds({1.5f, 0.f, 0.f}, Vec3::one * 2.f), true},
      {"touching faces", Bounds({2.f, 0.f, 0.f}, Vec3::one * 2.f), true},
      {"apart on x", Bounds({3.5f, 0.f, 0.f}, Vec3::one * 2.f), false},
      {"apart on z only", Bounds({0.5f, 0.5f, 4.f}, Vec3::one * 2.f), false},
      {"inside", Bounds(Vec3::zero, Vec3::one * 0.1f), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit.Intersects(c.other), c.expected) << c.what;
    // Asked both ways round, because the answer must not depend on which box is the caller.
    EXPECT_EQ(c.other.Intersects(unit), c.expected) << c.what;
  }
  EXPECT_TRUE(unit.Contains({1.f, 1.f, 1.f}));
  EXPECT_FALSE(unit.Contains({1.01f, 0.f, 0.f}));
  // Each component is clamped to -1..1 on its own: 3 becomes 1, 0.5 stays and -2 becomes -1.
  EXPECT_TRUE(Near(unit.ClosestPoint({3.f, 0.5f, -2.f}), {1.f, 0.5f, -1.f}));
  EXPECT_NEAR(unit.SqrDistance({3.f, 0.f, 0.f}), 4.f, 1e-5f);
  EXPECT_EQ(unit.SqrDistance(Vec3::zero), 0.f);
}

TEST(Bounds, IntersectRay) {
  const Bounds unit(Vec3::zero, Vec3::one * 2.f);
  float distance = -1.f;
  EXPECT_TRUE(unit.IntersectRay(Ray({-5.f, 0.f, 0.f}, Vec3::right * 3.f), distance));
  // The distance is in world units, from x = -5 to the face at -1, even though the direction was
  // given with length 3.
  EXPECT_NEAR(distance, 4.f, 1e-5f);
  EXPECT_FALSE(unit.IntersectRay(Ray({-5.f, 2.f, 0.f}, Vec3::right)));
  EXPECT_FALSE(unit.IntersectRay(Ray({-5.f, 0.f, 0.f}, Vec3::left)));  // box behind
  EXPECT_TRUE(unit.IntersectRay(Ray(Vec3::zero, Vec3::up), distance));
  // From inside, the result is the entry face behind the origin, hence negative. Callers must not
  // take a hit to mean a positive distance.
  EXPECT_NEAR(distance, -1.f, 1e-5f);  // started inside
}

TEST(Plane, RaycastAndDistances) {
  const Plane ground(Vec3::up, Vector3{0.f, 2.f, 0.f});
  struct Case {
    const char* what;
    Ray ray;
    bool hit;
    float enter;
  };
  // The slanted ray drops 1 unit along a normalised diagonal, so it travels the square root of 2.
  // A miss still sets enter: negative when the plane lies behind the ray, 0 when they are
  // parallel.
  const Case cases[] = {
      {"straight down", Ray({0.f, 7.f, 0.f}, Vec3::down), true, 5.f},
      {"slanted", Ray({0.f, 3.f, 0.f}, {1.f, -1.f, 0.f}), true, 1.41421f},
      {"from below", Ray({5.f, 0.f, 5.f}, Vec3::up), true, 2.f},
      {"pointing away", Ray({0.f, 7.f, 0.f}, Vec3::up), false, -5.f},
      {"parallel", Ray({0.f, 7.f, 0.f}, Vec3::forward), false, 0.f},
  };
  for (const Case& c : cases) {
    // 99 matches no expected value, so a call that leaves enter unset fails.
    float enter = 99.f;
    EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.what;
    EXPECT_NEAR(enter, c.enter, 1e-4f) << c.what;
  }
  EXPECT_NEAR(ground.GetDistanceToPoint({4.f, 5.f, 1.f}), 3.f, 1e-5f);
  EXPECT_TRUE(ground.GetSide({0.f, 3.f, 0.f}));
  EXPECT_FALSE(ground.GetSide({0.f, 1.f, 0.f}));
  EXPECT_TRUE(Near(ground.ClosestPointOnPlane({4.f, -1.f, 1.f}), {4.f, 2.f, 1.f}));

  // The order of the points decides which way the normal faces; swapping the last two would turn
  // it down.
  const Plane fromPoints(Vec3::zero, Vec3::forward, Vec3::right);
  EXPECT_TRUE(Near(fromPoints.normal, Vec3::up));
  EXPECT_NEAR(fromPoints.distance, 0.f, 1e-6f);
}

TEST(Rect, ContainsIncludesMinEdgesOnly) {
  const Rect r(0.f, 0.f, 10.f, 5.f);
  struct Case {
    Vector2 point;
    bool expected;
  };
  // Leaving out the max edges means a point on the border between two adjacent rects belongs to
  // just one of them.
  const Case cases[] = {
      {{0.f, 0.f}, true}, {{9.99f, 4.99f}, true}, {{5.f, 2.f}, true},
      {{10.f, 2.f}, false}, {{5.f, 5.f}, false}, {{-0.1f, 1.f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.expected) << glm::to_string(c.point);

  const Rect flipped(10.f, 5.f, -10.f, -5.f);
  EXPECT_FALSE(flipped.Contains({5.f, 2.f}));
  // The area covers 0..10 by 0..5, but the negative size defeats the plain test; the second
  // argument allows for it.
  EXPECT_TRUE(flipped.Contains({5.f, 2.f}, true));
}

TEST(Rect, OverlapsAndNormalizedPoints) {
  const Rect r = Rect::MinMaxRect(0.f, 0.f, 10.f, 5.f);
  EXPECT_EQ(r, Rect(0.f, 0.f, 10.f, 5.f));
  EXPECT_TRUE(Near(r.Center(), {5.f, 2.5f}));
  EXPECT_TRUE(r.Overlaps(Rect(9.f, 4.f, 5.f, 5.f)));
  EXPECT_FALSE(r.Overlaps(Rect(10.f, 0.f, 5.f, 5.f)));  // sharing an edge is not overlapping
  EXPECT_TRUE(Near(Rect::PointToNormalized(r, {2.5f, 5.f}), {0.25f, 1.f}));
  // Points outside are clamped: -5 / 10 gives 0 and 10 / 5 gives 1.
  EXPECT_TRUE(Near(Rect::PointToNormalized(r, {-5.f, 10.f}), {0.f, 1.f}));
  EXPECT_TRUE(Near(Rect::NormalizedToPoint(r, {0.5f, 0.2f}), {5.f, 1.f}));
}

}  // namespace
}  // namespace eng
