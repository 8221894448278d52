#pragma once
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsMesh.hpp"

namespace eng {

// A triangle mesh, or its convex hull when convex is set. Bodies that move under physics need
// the convex form; a triangle mesh on a dynamic body is simulated as its hull.
class MeshCollider : public Collider {
public:
    const PhysicsMeshRef& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(PhysicsMeshRef mesh) { sharedMesh_ = std::move(mesh); ShapeChanged(); }
    bool convex() const { return convex_; }
    void SetConvex(bool value) { convex_ = value; ShapeChanged(); }

private:
    PhysicsMeshRef sharedMesh_;
    bool convex_ = false;
};

}  // namespace eng
