#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Types.hpp"

namespace eng {

// Plain geometry a mesh collider is built from: vertices and three indices per triangle.
struct PhysicsMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> triangles;
};

using PhysicsMeshRef = std::shared_ptr<const PhysicsMesh>;

class Mesh;
// Collision copy of a drawable mesh: all sub-meshes' triangles over its vertices.
PhysicsMeshRef ToPhysicsMesh(const Mesh& mesh);

}  // namespace eng
