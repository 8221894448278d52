/*
 * Pins down the conventions of the vector helpers and their answers for degenerate input. The Vec3
 * signed angle is clockwise about a given axis, while the Vec2 one runs counter-clockwise, so the
 * two can't be swapped. Zero-length vectors, opposite directions and steps past the end get cases
 * of their own, because a plain formula would divide by zero or overshoot there.
 */
#include "engine/math/Vector.hpp"

#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.hpp"

namespace eng {
namespace {

using test::Near;

TEST(Vec3, SignedAngleIsClockwiseAboutTheAxis) {
  struct Case {
    Vector3 from, to, axis;
    float expected;
  };
  // Turning the axis from up to down flips the sign of the same turn. Opposite vectors have a zero
  // cross product and so no sign of their own; the answer there is +180.
  const Case cases[] = {
      {Vec3::forward, Vec3::right, Vec3::up, 90.f},
      {Vec3::forward, Vec3::left, Vec3::up, -90.f},
      {Vec3::forward, Vec3::right, Vec3::down, -90.f},
      {Vec3::up, Vec3::forward, Vec3::right, 90.f},
      {Vec3::forward, Vec3::back, Vec3::up, 180.f},
      {Vec3::forward, Vec3::forward * 3.f, Vec3::up, 0.f},
      {Vec3::forward, Vector3{-1.f, 0.f, 1.f}, Vec3::up, -45.f},
      // The axis only picks the sign; the angle is the full one between the vectors.
      {Vec3::forward, Vector3{0.f, 1.f, 1.f}, Vec3::up, 45.f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Vec3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f)
        << glm::to_string(c.from) << " -> " << glm::to_string(c.to);
  }
}

TEST(Vec3, AngleIsAccurateForSmallAndDegenerateVectors) {
  EXPECT_NEAR(Vec3::Angle(Vec3::up, Vec3::forward), 90.f, 1e-4f);
  // The arctangent of 1e-4 is 0.0057296 degrees. The cosine of so small an angle rounds to 1 in
  // float, so an arccosine would give 0.
  EXPECT_NEAR(Vec3::Angle(Vec3::right, Vector3{1.f, 1e-4f, 0.f}), 0.0057296f, 1e-6f);
  EXPECT_EQ(Vec3::Angle(Vec3::zero, Vec3::up), 0.f);
}

TEST(Vec3, ProjectionsAndReflection) {
  const Vector3 v{1.f, 2.f, 3.f};
  // The length of the target vector cancels out: (1, 2, 3) onto (0, 5, 0) is 10 / 25 * (0, 5, 0) =
  // (0, 2, 0).
  EXPECT_TRUE(Near(Vec3::Project(v, Vec3::up * 5.f), {0.f, 2.f, 0.f}));
  EXPECT_TRUE(Near(Vec3::ProjectOnPlane(v, Vec3::up), {1.f, 0.f, 3.f}));
  EXPECT_TRUE(Near(Vec3::Project(v, Vec3::zero), Vec3::zero));
  EXPECT_TRUE(Near(Vec3::Reflect({1.f, -1.f, 0.f}, Vec3::up), {1.f, 1.f, 0.f}));
}

TEST(Vec3, LengthHelpers) {
  EXPECT_EQ(Vec3::Normalized(Vec3::zero), Vec3::zero);
  EXPECT_TRUE(Near(Vec3::Normalized({0.f, 0.f, 5.f}), Vec3::forward));
  // A length of 5 is scaled down to 1, while the 0.5 below is under the limit and stays as it is.
  EXPECT_TRUE(Near(Vec3::ClampMagnitude({0.f, 3.f, 4.f}, 1.f), {0.f, 0.6f, 0.8f}));
  EXPECT_TRUE(Near(Vec3::ClampMagnitude({0.f, 0.3f, 0.4f}, 1.f), {0.f, 0.3f, 0.4f}));
  // Covers 4 of the 10 units; with only 1 to go, the same step stops at the target.
  EXPECT_TRUE(Near(Vec3::MoveTowards(Vec3::zero, {0.f, 0.f, 10.f}, 4.f), {0.f, 0.f, 4.f}));
  EXPECT_TRUE(Near(Vec3::MoveTowards(Vec3::zero, {0.f, 0.f, 1.f}, 4.f), {0.f, 0.f, 1.f}));
}

TEST(Vec3, SlerpTurnsDirectionAndLerpsLength) {
  const Vector3 a = Vec3::right * 2.f, b = Vec3::forward * 4.f;
  EXPECT_TRUE(Near(Vec3::Slerp(a, b, 0.f), a));
  EXPECT_TRUE(Near(Vec3::Slerp(a, b, 1.f), b));
  // Halfway, the length is (2 + 4) / 2 = 3 and the direction lies 45 degrees from each end.
  EXPECT_TRUE(Near(Vec3::Slerp(a, b, 0.5f), glm::normalize(Vector3{1.f, 0.f, 1.f}) * 3.f));
  EXPECT_TRUE(Near(Vec3::Slerp(a, b, 2.f), b));
  // Opposite directions still pass through a perpendicular, not through zero.
  EXPECT_NEAR(Vec3::Magnitude(Vec3::Slerp(Vec3::forward, Vec3::back, 0.5f)), 1.f, 1e-4f);
}

TEST(Vec3, SmoothDampConvergesWithoutOvershoot) {
  const Vector3 target{3.f, 0.f, 4.f};
  Vector3 pos = Vec3::zero, velocity = Vec3::zero;
  for (int i = 0; i < 180; ++i) {
    pos = Vec3::SmoothDamp(pos, target, velocity, 0.3f, 100.f, 1.f / 60.f);
    // The dot product turns negative once pos passes the target along the line from the origin, so
    // an overshoot is caught at the step where it happens.
    ASSERT_GE(Vec3::Dot(target - pos, target), 0.f) << "step " << i;
  }
  EXPECT_TRUE(Near(pos, target, 0.01f));
}

TEST(Vec2, SignedAngleIsCounterClockwise) {
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::right, Vec2::up), 90.f, 1e-4f);
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::up, Vec2::right), -90.f, 1e-4f);
  EXPECT_NEAR(Vec2::SignedAngle(Vec2::right, Vec2::left), 180.f, 1e-4f);
  EXPECT_NEAR(Vec2::Angle(Vec2::up, {1.f, 1.f}), 45.f, 1e-4f);
  EXPECT_EQ(Vec2::Normalized(Vec2::zero), Vec2::zero);
}

}  // namespace
}  // namespace eng
