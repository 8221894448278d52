#pragma once
#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "game/modes/trackpieces/MeshGeneratorOverrider.hpp"

// Pulls the lower edge of the asphalt wall down to `height`, writes the height map UVs and builds
// the quads that close the first and last end of the wall.
class TrackAsphaltWallMeshModifier : public MeshGeneratorOverrider {
public:
    TrackAsphaltWallMeshModifier() = default;
    // A copy makes its own fill meshes on its first build.
    TrackAsphaltWallMeshModifier(const TrackAsphaltWallMeshModifier& other);

    bool modifyWallMeshVertex = true;
    float height = -160.f;
    float normalHeightMapScale = 0.01f;
    eng::Ref<eng::MeshFilter> fillFirstMeshFilter;
    eng::Ref<eng::MeshFilter> fillLastMeshFilter;
    std::shared_ptr<eng::Mesh> fillFirstMesh;
    std::shared_ptr<eng::Mesh> fillLastMesh;
    static constexpr int sampleMeshVertexCount = 36;

    void ModifyMesh(eng::MeshGenerator& generator) override;

private:
    void Fill(const eng::Mesh& wall, int a, int b, int c, int d, std::shared_ptr<eng::Mesh>& fill,
              eng::MeshFilter* filter);
};
