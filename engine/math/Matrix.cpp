#include "engine/math/Matrix.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng::Mat4 {

Matrix4x4 Translate(const Vector3& position) { return glm::translate(Matrix4x4(1.f), position); }

Matrix4x4 Rotate(const Quaternion& rotation) { return glm::mat4_cast(rotation); }

Matrix4x4 Scale(const Vector3& scale) { return glm::scale(Matrix4x4(1.f), scale); }

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  return Translate(position) * Rotate(rotation) * Scale(scale);
}

Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point) {
  const Vector4 p = m * Vector4(point, 1.f);
  // A point on the projection's w = 0 plane has no image; keep it finite rather than dividing by zero.
  return std::fabs(p.w) > 1e-12f ? Vector3(p) / p.w : Vector3(p);
}

Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point) { return Vector3(m * Vector4(point, 1.f)); }

Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& vector) { return glm::mat3(m) * vector; }

}  // namespace eng::Mat4
