/*
 * Tests the scalar helpers: wrapping, interpolation, angles, smoothing and noise. Single calls go
 * into tables checked by ExpectCases. The SmoothDamp tests instead loop over simulated frames,
 * feeding back the value and the velocity, because the function carries its state between calls in
 * the velocity passed by reference.
 */
#include "engine/math/Mathf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace eng {
namespace {

// The call under test has already run when the row is built, so the label is what identifies it in
// a failure. Integer results are cast to float to fit.
struct ScalarCase {
  const char* what;
  float actual;
  float expected;
};

void ExpectCases(std::initializer_list<ScalarCase> cases) {
  for (const ScalarCase& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-4f) << c.what;
}

TEST(Mathf, RepeatPingPongAndInverseLerpEdges) {
  // PingPong has a period of twice its length: 3 gives 2 - 1 = 1, and 5 wraps to 1. The reversed
  // InverseLerp is (2.5 - 10) / (0 - 10) = 0.75. In the tiny negative row, 360 - 1e-7 rounds to
  // 360 as a float, so the row checks that the result stays below the length and maps a pass to 0.
  ExpectCases({
      {"Repeat above length", Mathf::Repeat(370.f, 360.f), 10.f},
      {"Repeat negative", Mathf::Repeat(-10.f, 360.f), 350.f},
      {"Repeat at length", Mathf::Repeat(360.f, 360.f), 0.f},
      {"Repeat tiny negative stays below length", Mathf::Repeat(-1e-7f, 360.f) < 360.f ? 0.f : 1.f, 0.f},
      {"Repeat zero length", Mathf::Repeat(5.f, 0.f), 0.f},
      {"PingPong rising", Mathf::PingPong(1.5f, 2.f), 1.5f},
      {"PingPong falling", Mathf::PingPong(3.f, 2.f), 1.f},
      {"PingPong second cycle", Mathf::PingPong(5.f, 2.f), 1.f},
      {"InverseLerp middle", Mathf::InverseLerp(0.f, 10.f, 5.f), 0.5f},
      {"InverseLerp below", Mathf::InverseLerp(0.f, 10.f, -1.f), 0.f},
      {"InverseLerp above", Mathf::InverseLerp(0.f, 10.f, 11.f), 1.f},
      {"InverseLerp reversed", Mathf::InverseLerp(10.f, 0.f, 2.5f), 0.75f},
      {"InverseLerp empty range", Mathf::InverseLerp(5.f, 5.f, 5.f), 0.f},
      {"Lerp clamps", Mathf::Lerp(0.f, 10.f, 1.5f), 10.f},
      {"LerpUnclamped extrapolates", Mathf::LerpUnclamped(0.f, 10.f, 1.5f), 15.f},
      {"SmoothStep middle", Mathf::SmoothStep(0.f, 10.f, 0.5f), 5.f},
      {"SmoothStep quarter", Mathf::SmoothStep(0.f, 1.f, 0.25f), 0.15625f},
      {"Sign of zero", Mathf::Sign(0.f), 1.f},
      {"Sign of negative", Mathf::Sign(-2.f), -1.f},
      {"RoundToInt half to even", static_cast<float>(Mathf::RoundToInt(2.5f)), 2.f},
      {"FloorToInt negative", static_cast<float>(Mathf::FloorToInt(-0.5f)), -1.f},
  });
  EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
  EXPECT_TRUE(Mathf::Approximately(0.f, 0.f));
  EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
}

TEST(Mathf, AnglesWrapAround) {
  // Differences wrap into a half turn either way, and an exact half turn comes out as +180. From 0
  // to 270 is therefore -90, half of which is -45. Some results may lie beyond 360, such as 355
  // moving up to 370, so those rows pass through Repeat before comparing.
  ExpectCases({
      {"DeltaAngle across 0 upwards", Mathf::DeltaAngle(350.f, 10.f), 20.f},
      {"DeltaAngle across 0 downwards", Mathf::DeltaAngle(10.f, 350.f), -20.f},
      {"DeltaAngle half turn", Mathf::DeltaAngle(0.f, 180.f), 180.f},
      {"DeltaAngle several turns", Mathf::DeltaAngle(720.f, 90.f), 90.f},
      {"DeltaAngle target beyond a turn", Mathf::DeltaAngle(0.f, 540.f), 180.f},
      {"LerpAngle across 0", Mathf::Repeat(Mathf::LerpAngle(350.f, 10.f, 0.5f), 360.f), 0.f},
      {"LerpAngle takes the short way", Mathf::LerpAngle(0.f, 270.f, 0.5f), -45.f},
      {"LerpAngle clamps t", Mathf::LerpAngle(0.f, 90.f, 2.f), 90.f},
      {"MoveTowardsAngle across 0", Mathf::MoveTowardsAngle(350.f, 10.f, 5.f), 355.f},
      {"MoveTowardsAngle arrives", Mathf::Repeat(Mathf::MoveTowardsAngle(355.f, 10.f, 30.f), 360.f), 10.f},
      {"MoveTowards stops at target", Mathf::MoveTowards(9.f, 10.f, 5.f), 10.f},
      {"MoveTowards steps", Mathf::MoveTowards(0.f, -10.f, 3.f), -3.f},
  });
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  float value = 0.f, velocity = 0.f;
  const float dt = 1.f / 60.f;
  // 180 steps of 1/60 s make 3 s, ten times the smooth time, which is ample for settling within
  // 0.01.
  for (int i = 0; i < 180; ++i) {
    const float before = value;
    value = Mathf::SmoothDamp(value, 10.f, velocity, 0.3f, Mathf::Infinity, dt);
    ASSERT_LE(value, 10.f) << "step " << i;
    ASSERT_GE(value, before) << "step " << i;
  }
  EXPECT_NEAR(value, 10.f, 0.01f);
}

TEST(Mathf, SmoothDampRespectsMaxSpeed) {
  const float maxSpeed = 2.f, dt = 1.f / 60.f;
  float value = 0.f, velocity = 0.f, fastest = 0.f;
  for (int i = 0; i < 600; ++i) {
    const float before = value;
    value = Mathf::SmoothDamp(value, 100.f, velocity, 0.5f, maxSpeed, dt);
    // Speed is taken from the actual movement, not from the velocity output, so it measures what a
    // caller would see.
    fastest = std::fmax(fastest, (value - before) / dt);
  }
  // In 10 s at speed 2 the value covers at most about 20 of the 100 units, so the limit stays in
  // force throughout. The 1% leaves room for rounding.
  EXPECT_LE(fastest, maxSpeed * 1.01f);
  EXPECT_GE(fastest, maxSpeed * 0.9f);  // limited, not merely slow
}

TEST(Mathf, SmoothDampAtTargetWithZeroStepStaysFinite) {
  float velocity = 0.f;
  const float value = Mathf::SmoothDamp(5.f, 5.f, velocity, 0.3f, Mathf::Infinity, 0.f);
  // Exact equality also catches NaN, which a division by the zero step could produce, since NaN
  // equals nothing.
  EXPECT_EQ(value, 5.f);
  EXPECT_EQ(velocity, 0.f);
}

TEST(Mathf, SmoothDampAngleTurnsTheShortWay) {
  float angle = 350.f, velocity = 0.f;
  for (int i = 0; i < 300; ++i) {
    const float before = angle;
    angle = Mathf::SmoothDampAngle(angle, 10.f, velocity, 0.2f, Mathf::Infinity, 1.f / 60.f);
    // The short way from 350 to 10 is 20 degrees upward, so the angle climbs toward 370 and must
    // not fall.
    ASSERT_GE(angle, before) << "step " << i;
  }
  // Compared through DeltaAngle because 370 and 10 are the same direction but different numbers.
  EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.f), 0.f, 0.01f);
}

TEST(Mathf, PerlinNoiseStaysInUnitRangeAndVaries) {
  // Each starts at the opposite end of the range, so the samples pull them apart and one outside
  // the range still shows.
  float lo = 1.f, hi = 0.f;
  for (int i = 0; i < 40; ++i) {
    for (int j = 0; j < 40; ++j) {
      // These steps keep all samples but the first off points where both coordinates are whole,
      // where Perlin noise takes the same value everywhere.
      const float n = Mathf::PerlinNoise(i * 0.37f, j * 0.53f);
      lo = std::fmin(lo, n);
      hi = std::fmax(hi, n);
    }
  }
  EXPECT_GE(lo, 0.f);
  EXPECT_LE(hi, 1.f);
  // Guards against a constant result, which would pass both range checks.
  EXPECT_GT(hi - lo, 0.3f);
  EXPECT_EQ(Mathf::PerlinNoise(1.3f, 2.7f), Mathf::PerlinNoise(1.3f, 2.7f));
}

}  // namespace
}  // namespace eng
