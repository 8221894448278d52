/*
 * Extracts world-space frustum planes from a camera's combined matrix and tests boxes and spheres
 * against them. Both tests are conservative: a shape is rejected only when it lies wholly behind
 * one plane, so one just outside a frustum corner may still pass.
 */
#include "engine/render/GeometryUtility.hpp"

#include <cmath>

#include "engine/render/Camera.hpp"

namespace eng {

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    // Rows of the clip matrix; clip space runs -w..w on every axis.
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w; the left half, x + w >= 0, is row 3 plus row 0. The
    // other sides follow likewise.
    Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        Vector3 n(raw[i]);
        float len = glm::length(n);
        if (len < 1e-12f) len = 1.f;
        // Scaling the offset along with the normal makes plane distances true lengths, which the
        // sphere test needs to compare them with a radius.
        planes[i] = Plane(n / len, raw[i].w / len);
    }
    return planes;
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix());
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
    for (auto& p : planes) {
        // The box corner furthest along the normal.
        Vector3 c = b.center + Vector3(p.normal.x >= 0 ? b.extents.x : -b.extents.x,
                                       p.normal.y >= 0 ? b.extents.y : -b.extents.y,
                                       p.normal.z >= 0 ? b.extents.z : -b.extents.z);
        if (p.GetDistanceToPoint(c) < 0) return false;
    }
    return true;
}

bool GeometryUtility::TestPlanesSphere(const std::array<Plane, 6>& planes, const Vector3& center, float radius) {
    for (auto& p : planes)
        if (p.GetDistanceToPoint(center) < -radius) return false;
    return true;
}

Bounds GeometryUtility::TransformBounds(const Matrix4x4& m, const Bounds& local) {
    Bounds b;
    b.center = Vector3(m * Vector4(local.center, 1.f));
    // Taking absolute values adds up each local axis's reach. A quarter turn about z makes extents
    // (1, 2, 3) into (2, 1, 3).
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) b.extents[axis] += std::abs(m[k][axis]) * local.extents[k];
    return b;
}

}  // namespace eng
