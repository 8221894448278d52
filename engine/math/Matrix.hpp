#pragma once
// 4x4 transform helpers; matrices are column-major GLM and transform column vectors.
#include "engine/math/Types.hpp"

namespace eng::Mat4 {

inline const Matrix4x4 identity{1.f};

// Scale first, then rotate, then translate.
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
Matrix4x4 Translate(const Vector3& position);
Matrix4x4 Rotate(const Quaternion& rotation);
Matrix4x4 Scale(const Vector3& scale);
inline Matrix4x4 Inverse(const Matrix4x4& m) { return glm::inverse(m); }
inline Matrix4x4 Transpose(const Matrix4x4& m) { return glm::transpose(m); }

// With the projective divide, so it also works through a projection.
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point);
// Affine matrices only: skips the divide.
Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point);
// Direction only: no translation.
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& vector);
inline Vector3 GetPosition(const Matrix4x4& m) { return Vector3(m[3]); }

}  // namespace eng::Mat4
