#pragma once
#include <array>

#include "engine/math/Bounds.hpp"
#include "engine/math/Plane.hpp"

namespace eng {

class Camera;

struct GeometryUtility {
    // Left, right, bottom, top, near, far; normals point into the view.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjection);
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
    // The world box around a local box under an affine matrix.
    static Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local);
    static bool TestPlanesSphere(const std::array<Plane, 6>& planes, const Vector3& center, float radius);
};

}  // namespace eng
