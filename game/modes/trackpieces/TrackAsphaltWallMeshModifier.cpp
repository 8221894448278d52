/*
 * Rewrites a generated wall mesh after a build: half of its vertices are dropped to `height`, the
 * u coordinate becomes the scaled distance above that level, and two quads close the ends.
 * ModifyMesh keeps this order because Fill reads the lowered vertices and measures its own UVs
 * from the same `height`.
 */
#include "game/modes/trackpieces/TrackAsphaltWallMeshModifier.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicsMesh.hpp"

// The fill meshes stay null in the copy: Fill clears and refills its mesh in place, so a shared
// one would let each wall overwrite the other's ends.
TrackAsphaltWallMeshModifier::TrackAsphaltWallMeshModifier(const TrackAsphaltWallMeshModifier& other)
    : MeshGeneratorOverrider(other),
      modifyWallMeshVertex(other.modifyWallMeshVertex),
      height(other.height),
      normalHeightMapScale(other.normalHeightMapScale),
      fillFirstMeshFilter(other.fillFirstMeshFilter),
      fillLastMeshFilter(other.fillLastMeshFilter) {}

void TrackAsphaltWallMeshModifier::ModifyMesh(eng::MeshGenerator& generator) {
    eng::Mesh* m = generator.mesh.get();
    if (!m) return;
    const int n = m->vertexCount();
    const int V = sampleMeshVertexCount;
    // The table below reads up to i + 3 and n - 35: only whole copies of the wall sample are safe.
    if (n < V || n % V != 0) {
        eng::LogWarning("TrackAsphaltWallMeshModifier " + sceneObject().name + ": mesh of " + std::to_string(n) +
                        " vertices is not whole copies of the " + std::to_string(V) + "-vertex wall; left as it is");
        return;
    }
    if (modifyWallMeshVertex) {
        std::vector<eng::Vector3> v = m->vertices();
        // No vertex is both target and source, so the order of the drops does not matter and a
        // second run gives the same positions. For example, i = 18 puts vertex 21 under vertex 18,
        // and i = 20 puts vertex 20 under vertex 19.
        auto drop = [&](int target, int source) { v[target] = {v[source].x, height, v[source].z}; };
        for (int i = 0; i < n; i += 2) {
            switch (i % V) {
                case 0: drop(i, i + 3); break;
                case 2: drop(i - 1, i); break;
                case 16: case 22: case 24: case 26: case 28: case 30: case 32: drop(i, i + 1); break;
                case 18: drop(i + 3, i); break;
                case 20: drop(i, i - 1); break;
                default: drop(i + 1, i); break;  // 4 ... 14 and 34
            }
        }
        m->SetVertices(std::move(v));
    }
    std::vector<eng::Vector2> uv = m->uv();
    uv.resize(static_cast<size_t>(n), eng::Vector2(0.f));
    // With the default settings a vertex at y = 0 gets 0.01 * 160 = 1.6 and one at `height` gets
    // 0.
    for (int i = 0; i < n; ++i) uv[i].x = normalHeightMapScale * (m->vertices()[i].y - height);
    m->SetUV(std::move(uv));
    // Corners go top, bottom, bottom, top. For n = 36 the last quad takes vertices 2, 1, 20 and
    // 19.
    Fill(*m, 34, 35, 16, 17, fillFirstMesh, fillFirstMeshFilter.Get());
    Fill(*m, n - 34, n - 35, n - 16, n - 17, fillLastMesh, fillLastMeshFilter.Get());
}

void TrackAsphaltWallMeshModifier::Fill(const eng::Mesh& wall, int a, int b, int c, int d,
                                        std::shared_ptr<eng::Mesh>& fill, eng::MeshFilter* filter) {
    if (!fill) {
        fill = std::make_shared<eng::Mesh>();
        fill->name = sceneObject().name + " fill";
    }
    fill->Clear();
    const auto& v = wall.vertices();
    std::vector<eng::Vector3> quad = {v[a], v[b], v[c], v[d]};
    std::vector<eng::Vector2> uv;
    const float us[4] = {1.f, 1.f, 0.f, 0.f};
    for (int k = 0; k < 4; ++k) uv.emplace_back(us[k], quad[k].y - height);
    fill->SetVertices(std::move(quad));
    fill->SetUV(std::move(uv));
    fill->SetTriangles({0, 1, 2, 2, 3, 0});
    fill->RecalculateNormals();
    fill->RecalculateTangents();
    if (!filter) return;
    filter->sharedMesh = fill;
    if (auto* collider = filter->sceneObject().GetComponent<eng::MeshCollider>()) collider->SetSharedMesh(eng::ToPhysicsMesh(*fill));
}
