/*
 * Copies a render mesh's vertices and joins its sub-meshes' indices into one list, so later edits
 * to the mesh don't reach the result.
 */
#include "engine/physics/PhysicsMesh.hpp"

#include "engine/render/Mesh.hpp"

namespace eng {

PhysicsMeshRef ToPhysicsMesh(const Mesh& mesh) {
    auto out = std::make_shared<PhysicsMesh>();
    out->vertices = mesh.vertices();
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        for (int i : mesh.GetTriangles(s)) out->triangles.push_back(static_cast<uint32_t>(i));
    return out;
}

}  // namespace eng
