/*
 * Checks that the random functions repeat themselves for a given seed and stay within their
 * bounds. They draw from shared state with no object to hold it, so a test calls InitState before
 * drawing, or its results would depend on what ran earlier.
 */
#include "engine/math/Random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace eng {
namespace {

// Mixes four kinds of draw, so one that took its numbers from outside the seeded state would break
// the repeat.
std::vector<float> Draw(std::uint32_t seed) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < 8; ++i) {
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
    out.push_back(Random::Range(-5.f, 5.f));
    out.push_back(Random::InsideUnitSphere().x);
    out.push_back(Random::Rotation().w);
  }
  return out;
}

TEST(Random, SameSeedSameSequence) {
  const std::vector<float> first = Draw(42);
  EXPECT_EQ(Draw(42), first);
  EXPECT_NE(Draw(43), first);
}

TEST(Random, IntegerRangeExcludesItsTop) {
  Random::InitState(7);
  std::set<int> seen;
  // A thousand draws over three values leave next to no chance of missing one of them.
  for (int i = 0; i < 1000; ++i) seen.insert(Random::Range(-1, 2));
  EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    const int wide = Random::Range(INT_MIN, INT_MAX);  // span overflows int
    ASSERT_LT(wide, INT_MAX);
  }
}

TEST(Random, FloatsAndShapesStayInRange) {
  Random::InitState(11);
  for (int i = 0; i < 500; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    const float r = Random::Range(2.f, 3.f);
    ASSERT_GE(r, 2.f);
    ASSERT_LE(r, 3.f);
    ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.f);
    ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.f);
    ASSERT_NEAR(glm::length(Random::OnUnitSphere()), 1.f, 1e-5f);
    ASSERT_NEAR(glm::length(Random::Rotation()), 1.f, 1e-5f);
    const Color c = Random::ColorHSV(0.f, 1.f, 1.f, 1.f, 1.f, 1.f);
    ASSERT_EQ(std::max({c.r, c.g, c.b}), 1.f);  // full value
  }
}

}  // namespace
}  // namespace eng
