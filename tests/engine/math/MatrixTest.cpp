/*
 * Checks that a translate-rotate-scale matrix and the helpers that read or invert it agree on one
 * worked point.
 */
#include "engine/math/Matrix.hpp"

#include <gtest/gtest.h>

#include "engine/math/Quat.hpp"
#include "tests/engine/math/MathExpect.hpp"

namespace eng {
namespace {

using test::Near;

TEST(Mat4, TrsScalesThenRotatesThenTranslates) {
  const Vector3 position{1.f, 2.f, 3.f};
  // Forward scales to (0, 0, 2), the 90 degree yaw turns that to (2, 0, 0), and the position moves
  // it to (3, 2, 3).
  const Matrix4x4 m = Mat4::TRS(position, Quat::Euler(0.f, 90.f, 0.f), Vector3{2.f});
  EXPECT_TRUE(Near(Mat4::MultiplyPoint(m, Vec3::forward), position + Vec3::right * 2.f));
  EXPECT_TRUE(Near(Mat4::MultiplyPoint3x4(m, Vec3::forward), position + Vec3::right * 2.f));
  // A vector is a direction, so the translation must not reach it.
  EXPECT_TRUE(Near(Mat4::MultiplyVector(m, Vec3::forward), Vec3::right * 2.f));
  EXPECT_TRUE(Near(Mat4::GetPosition(m), position));
  EXPECT_TRUE(Near(Mat4::MultiplyPoint(Mat4::Inverse(m), position + Vec3::right * 2.f), Vec3::forward));
}

}  // namespace
}  // namespace eng
