/*
 * Covers evaluation of keyframed curves, editing of their keys, and the factory functions. A key's
 * initialiser gives time, value, incoming tangent and outgoing tangent. Between two keys the curve
 * is a cubic Hermite segment shaped by the left key's outgoing and the right key's incoming
 * tangent; outside the keys the end values hold.
 */
#include "engine/math/AnimationCurve.hpp"

#include <gtest/gtest.h>

#include "engine/math/Mathf.hpp"

namespace eng {
namespace {

TEST(AnimationCurve, HermiteAtAndBetweenKeysClampedOutside) {
  // Leaves 0 rising with slope 1, arrives at 4 flat.
  const AnimationCurve curve{{0.f, 0.f, 0.f, 1.f}, {2.f, 4.f, 0.f, 0.f}};
  struct Case {
    float time, expected;
  };
  // At 0.5, s = 0.25 and dt = 2, so h10*dt*1 = 0.140625 * 2 = 0.28125 and h01*4 = 0.15625 * 4 =
  // 0.625, which sum to 0.90625.
  const Case cases[] = {
      {0.f, 0.f}, {2.f, 4.f},       // on the keys
      {1.f, 2.25f},                 // h00*0 + h10*dt*1 + h01*4 = 0.25 + 2
      {0.5f, 0.90625f},             // s = 0.25
      {-1.f, 0.f}, {3.f, 4.f},      // held outside
  };
  for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << "t = " << c.time;
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
  AnimationCurve curve{{2.f, 20.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}};
  // AddKey returns the index at which the key landed, or -1 when it is refused.
  EXPECT_EQ(curve.AddKey(Keyframe{1.f, 5.f, 0.f, 0.f}), 1);
  EXPECT_EQ(curve.AddKey(Keyframe{1.f, 7.f, 0.f, 0.f}), -1);  // time taken
  ASSERT_EQ(curve.Length(), 3);
  EXPECT_EQ(curve[0].time, 0.f);
  EXPECT_EQ(curve[2].time, 2.f);
  EXPECT_NEAR(curve.Evaluate(1.f), 5.f, 1e-6f);
  EXPECT_NEAR(curve.Evaluate(1.5f), 12.5f, 1e-6f);  // flat tangents: smoothstep between 5 and 20
  curve.RemoveKey(1);
  // Index 7 is out of range and is ignored, so only the first removal counts.
  curve.RemoveKey(7);
  EXPECT_EQ(curve.Length(), 2);
}

TEST(AnimationCurve, AddKeyByValueFollowsNeighbourSlope) {
  AnimationCurve curve = AnimationCurve::Linear(0.f, 0.f, 2.f, 2.f);
  // The new key takes slope 1 from its neighbours. With flat tangents the curve would read 0.625
  // at 0.5 instead of 0.5.
  const int index = curve.AddKey(1.f, 1.f);
  ASSERT_EQ(index, 1);
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-5f);  // still a straight line
  EXPECT_NEAR(curve[index].outTangent, 1.f, 1e-6f);
}

TEST(AnimationCurve, FactoryCurves) {
  EXPECT_NEAR(AnimationCurve::Linear(0.f, 0.f, 2.f, 10.f).Evaluate(0.5f), 2.5f, 1e-5f);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.25f), Mathf::SmoothStep(0.f, 1.f, 0.25f), 1e-6f);
  EXPECT_NEAR(AnimationCurve::Constant(0.f, 1.f, 3.f).Evaluate(0.4f), 3.f, 1e-6f);
  EXPECT_EQ(AnimationCurve::Linear(1.f, 5.f, 1.f, 9.f).Length(), 1);  // zero span: one key, no division
}

TEST(AnimationCurve, EmptySingleAndSteppedCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.f), 0.f);
  const AnimationCurve single{{1.f, 7.f, 0.f, 0.f}};
  EXPECT_EQ(single.Evaluate(-5.f), 7.f);
  EXPECT_EQ(single.Evaluate(5.f), 7.f);
  // An infinite outgoing tangent makes the segment a step: it holds 1 until the next key's time is
  // reached.
  const AnimationCurve stepped{{0.f, 1.f, 0.f, Mathf::Infinity}, {1.f, 2.f, 0.f, 0.f}};
  EXPECT_EQ(stepped.Evaluate(0.99f), 1.f);
  EXPECT_EQ(stepped.Evaluate(1.f), 2.f);
}

}  // namespace
}  // namespace eng
