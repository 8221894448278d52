/*
 * Pins down the conventions of the quaternion helpers: which way a turn goes, the order of Euler
 * angles, the range of angles read back and the answers for degenerate input. Most tests run cases
 * through a helper and compare either where a direction ends up or, through SameRotation, the
 * whole rotation. Since q and -q describe the same turn, a plain comparison of components could
 * fail on a right answer. Quat::Euler builds many of the expected values, so a change to its order
 * or signs shows up across several tests.
 */
#include "engine/math/Quat.hpp"

#include <gtest/gtest.h>

#include "engine/math/Mathf.hpp"
#include "engine/math/Vector.hpp"
#include "tests/engine/math/MathExpect.hpp"

namespace eng {
namespace {

using test::Near;
using test::SameRotation;

TEST(Quat, AngleAxisTurnsClockwiseLookingDownTheAxis) {
  struct Case {
    float angle;
    Vector3 axis, input, expected;
  };
  const Case cases[] = {
      {90.f, Vec3::up, Vec3::forward, Vec3::right},
      {-90.f, Vec3::up, Vec3::forward, Vec3::left},
      {90.f, Vec3::right, Vec3::forward, Vec3::down},  // pitch down
      {90.f, Vec3::forward, Vec3::up, Vec3::left},
      {180.f, Vec3::up * 3.f, Vec3::right, Vec3::left},  // axis need not be unit
      {45.f, Vec3::zero, Vec3::right, Vec3::right},    // no axis, no turn
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(Quat::AngleAxis(c.angle, c.axis) * c.input, c.expected))
        << c.angle << " about " << glm::to_string(c.axis);
  }
}

// Both cases would end elsewhere with the yaw first: it takes forward to right, which a pitch
// about x leaves there, and it leaves up alone, so the roll would end at left.
TEST(Quat, EulerAppliesZThenXThenY) {
  // Pitch then yaw: forward points down whatever the yaw.
  EXPECT_TRUE(Near(Quat::Euler(90.f, 90.f, 0.f) * Vec3::forward, Vec3::down));
  // Roll then yaw: up rolls to left, then yaw turns left to forward.
  EXPECT_TRUE(Near(Quat::Euler(0.f, 90.f, 90.f) * Vec3::up, Vec3::forward));
  EXPECT_TRUE(SameRotation(Quat::Euler(Vector3{10.f, 20.f, 30.f}), Quat::Euler(10.f, 20.f, 30.f)));
}

TEST(Quat, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, expected;
  };
  // At a pitch of 90 or -90, yaw and roll turn about the same line, so only one combination of
  // them can be read back: 30 - 20 = 10 looking down, 30 + 20 = 50 looking up, with roll given as
  // 0.
  const Case cases[] = {
      {{10.f, 20.f, 30.f}, {10.f, 20.f, 30.f}},
      {{-10.f, -20.f, -30.f}, {350.f, 340.f, 330.f}},
      {{0.f, 370.f, 0.f}, {0.f, 10.f, 0.f}},
      {{120.f, 0.f, 0.f}, {60.f, 180.f, 180.f}},  // pitch past vertical reads as turned around
      {{89.9f, 45.f, 10.f}, {89.9f, 45.f, 10.f}},
      {{-89.9f, 45.f, 10.f}, {270.1f, 45.f, 10.f}},
      {{90.f, 30.f, 0.f}, {90.f, 30.f, 0.f}},
      {{-90.f, 30.f, 0.f}, {270.f, 30.f, 0.f}},
      {{90.f, 30.f, 20.f}, {90.f, 10.f, 0.f}},   // looking straight down, roll folds into yaw
      {{-90.f, 30.f, 20.f}, {270.f, 50.f, 0.f}},  // looking straight up, the other way
  };
  for (const Case& c : cases) {
    const Vector3 out = Quat::EulerAngles(Quat::Euler(c.in));
    for (int i = 0; i < 3; ++i) {
      // Compares around the circle, so 359.99 counts as close to an expected 0.
      EXPECT_NEAR(Mathf::DeltaAngle(out[i], c.expected[i]), 0.f, 0.05f)
          << glm::to_string(c.in) << " read back " << glm::to_string(out);
    }
  }
}

TEST(Quat, EulerAnglesRebuildTheSameRotationIncludingNearGimbalLock) {
  // The pitches close in on straight up and straight down, where yaw and roll merge and precision
  // is lost. 135 lies past vertical, and 270 is -90 written as a positive angle.
  const float pitches[] = {-90.f, -89.999f, -89.9f, -45.f, 0.f, 30.f, 89.9f, 89.999f, 90.f, 135.f, 270.f};
  const float yaws[] = {0.f, 135.f, -170.f};
  const float rolls[] = {0.f, 60.f, -120.f};
  for (float x : pitches) {
    for (float y : yaws) {
      for (float z : rolls) {
        const Quaternion q = Quat::Euler(x, y, z);
        const Vector3 e = Quat::EulerAngles(q);
        for (int i = 0; i < 3; ++i) {
          ASSERT_GE(e[i], 0.f);
          // The strict bound matters for tiny negative angles: adding 360 to -0.000001 rounds to
          // exactly 360 in float.
          ASSERT_LT(e[i], 360.f);
        }
        // The angles themselves may differ from the input, as a pitch of 135 comes back as 45 with
        // yaw and roll half a turn on, so the rebuilt rotation is compared.
        EXPECT_TRUE(SameRotation(Quat::Euler(e), q, 1e-2f)) << x << ", " << y << ", " << z;
      }
    }
  }
}

TEST(Quat, LookRotationKnownValues) {
  struct Case {
    Vector3 forward, up;
    Quaternion expected;
  };
  // The length of forward must not matter, and a zero forward gives no turn. With right as up the
  // roll is 270, because a roll of 90 takes up to left. When forward lies along up, the sideways
  // direction is undetermined, so the last two cases fix which answer is given.
  const Case cases[] = {
      {Vec3::forward, Vec3::up, Quat::identity},
      {Vec3::right, Vec3::up, Quat::Euler(0.f, 90.f, 0.f)},
      {Vec3::back, Vec3::up, Quat::Euler(0.f, 180.f, 0.f)},
      {Vec3::left * 5.f, Vec3::up, Quat::Euler(0.f, 270.f, 0.f)},
      {Vec3::down, Vec3::forward, Quat::Euler(90.f, 0.f, 0.f)},
      {Vec3::forward, Vec3::right, Quat::Euler(0.f, 0.f, 270.f)},
      {Vec3::zero, Vec3::up, Quat::identity},
      // Forward along up: pitch straight there without yawing or rolling.
      {Vec3::up, Vec3::up, Quat::Euler(270.f, 0.f, 0.f)},
      {Vec3::down, Vec3::up, Quat::Euler(90.f, 0.f, 0.f)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameRotation(Quat::LookRotation(c.forward, c.up), c.expected))
        << glm::to_string(c.forward) << " up " << glm::to_string(c.up);
  }
}

TEST(Quat, LookRotationPointsForwardAndKeepsUpUp) {
  const Vector3 dir = glm::normalize(Vector3{1.f, 2.f, -3.f});
  const Quaternion q = Quat::LookRotation(dir);
  EXPECT_TRUE(Near(q * Vec3::forward, dir));
  EXPECT_NEAR((q * Vec3::right).y, 0.f, 1e-5f);  // no roll
  // A level right also fits an upside-down view, so up needs its own check.
  EXPECT_GT((q * Vec3::up).y, 0.f);
}

TEST(Quat, FromToRotationMapsFromOntoTo) {
  struct Case {
    Vector3 from, to;
  };
  // Opposite vectors have a zero cross product and many possible half-turn axes; whichever is
  // chosen passes as long as from lands on to.
  const Case cases[] = {
      {Vec3::forward, Vec3::right},
      {Vec3::up, Vec3::forward},
      {{0.f, 0.f, 5.f}, {0.f, 3.f, 0.f}},
      {{1.f, 2.f, 3.f}, {-3.f, 1.f, 0.5f}},
      {Vec3::forward, Vec3::back},  // opposite
      {Vec3::right, Vec3::left},
      {Vec3::up, Vec3::up},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quat::FromToRotation(c.from, c.to);
    EXPECT_TRUE(Near(q * glm::normalize(c.from), glm::normalize(c.to)))
        << glm::to_string(c.from) << " -> " << glm::to_string(c.to);
    // Landing on the target still leaves a spin about it free. Matching the angle between the
    // vectors makes this the shortest turn.
    EXPECT_NEAR(Quat::Angle(Quat::identity, q), Vec3::Angle(c.from, c.to), 1e-2f);
  }
}

TEST(Quat, SlerpAndLerpEndpointsAndMidpoint) {
  const Quaternion a = Quat::identity;
  const Quaternion b = Quat::Euler(0.f, 90.f, 0.f);
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.f), a));
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 1.f), b));
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0.f, 45.f, 0.f)));
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0.25f), Quat::Euler(0.f, 22.5f, 0.f)));
  // Slerp clamps t, so 2 stops at b, while the unclamped form carries on to 2 * 90 = 180 degrees.
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 2.f), b));
  EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(a, b, 2.f), Quat::Euler(0.f, 180.f, 0.f)));
  // -b is the same rotation; the short way is still 45 degrees.
  EXPECT_TRUE(SameRotation(Quat::Slerp(a, -b, 0.5f), Quat::Euler(0.f, 45.f, 0.f)));
  // Exactly halfway, a normalised straight blend gives the same turn as Slerp, so 45 degrees holds
  // for both.
  EXPECT_TRUE(SameRotation(Quat::Lerp(a, -b, 0.5f), Quat::Euler(0.f, 45.f, 0.f)));
  // The straight blend of these two has a length of about 0.94 at 0.3, so the result has to be
  // normalised again.
  EXPECT_NEAR(glm::length(Quat::Lerp(a, b, 0.3f)), 1.f, 1e-5f);
}

TEST(Quat, AngleRotateTowardsAndAngleAxisReadBack) {
  const Quaternion b = Quat::Euler(0.f, 90.f, 0.f);
  EXPECT_NEAR(Quat::Angle(Quat::identity, b), 90.f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(b, -b), 0.f, 1e-3f);
  // The cosine of half this angle differs from 1 by about 4e-9, which float rounds away, so an
  // arccosine of the dot product would give 0 here.
  EXPECT_NEAR(Quat::Angle(Quat::identity, Quat::AngleAxis(0.01f, Vec3::up)), 0.01f, 1e-4f);
  // Turns by at most the given degrees: 30 of the 90 are covered here, and a limit of 100 stops at
  // b without passing it.
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(Quat::identity, b, 30.f), Quat::Euler(0.f, 30.f, 0.f)));
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(Quat::identity, b, 100.f), b));
  EXPECT_TRUE(SameRotation(b * Quat::Inverse(b), Quat::identity));

  float angle = -1.f;
  Vector3 axis;
  Quat::ToAngleAxis(Quat::AngleAxis(120.f, {1.f, 1.f, 0.f}), angle, axis);
  EXPECT_NEAR(angle, 120.f, 1e-3f);
  EXPECT_TRUE(Near(axis, glm::normalize(Vector3{1.f, 1.f, 0.f})));
  // The identity has no particular axis, so only the angle is checked.
  Quat::ToAngleAxis(Quat::identity, angle, axis);
  EXPECT_EQ(angle, 0.f);
  // A zero quaternion can't be scaled to length 1, so the identity takes its place.
  EXPECT_TRUE(SameRotation(Quat::Normalize(Quaternion(0.f, 0.f, 0.f, 0.f)), Quat::identity));
}

}  // namespace
}  // namespace eng
