/*
 * The helpers return an AssertionResult, so a test wraps them in EXPECT_TRUE and still sees both
 * values when the check fails.
 */
#pragma once
// Near-equality checks for the maths tests, reporting the values on failure.
#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>

#include "engine/math/Quat.hpp"

namespace eng::test {

// The tolerance limits the length of the difference, not each component: being off by 1e-4 on two
// axes gives about 1.41e-4 and fails.
inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// The type of the first argument picks the overload, so callers can pass the expected value as a
// braced list.
inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// Same rotation (q and -q count as equal), within toleranceDeg.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDeg = 1e-2f) {
  // A NaN angle fails the comparison below and so counts as a mismatch.
  const float angle = Quat::Angle(actual, expected);
  if (angle <= toleranceDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << glm::to_string(actual) << " is " << angle << " degrees from "
                                       << glm::to_string(expected);
}

}  // namespace eng::test
