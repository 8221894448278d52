#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Shader.hpp"
#include "game/foundation/events/SingletonFixture.hpp"

// Draws registered meshes straight into its own depth texture before a camera renders, for the
// water's "_CameraDepthTexture". It belongs to its scene and takes no part in the singleton checks.
class RenderToDepthBuffer : public SingletonFixture<RenderToDepthBuffer> {
public:
    struct StaticRenderData {
        int id = 0;
        std::shared_ptr<eng::Mesh> mesh;
        eng::Matrix4x4 matrix{1.f};
    };
    struct DynamicRenderData {
        int id = 0;
        std::shared_ptr<eng::Mesh> mesh;
        eng::Ref<eng::Transform> transform;
    };

    int resolutionDownsample = 2;
    std::shared_ptr<eng::Shader> depthShader;
    std::vector<eng::Ref<eng::MeshFilter>> staticMeshFilters;
    std::vector<eng::Ref<eng::MeshFilter>> dynamicMeshFilters;
    std::vector<StaticRenderData> staticRenderDatas;
    std::vector<DynamicRenderData> dynamicRenderDatas;
    std::vector<std::shared_ptr<eng::Material>> registerMaterials;
    eng::Ref<eng::MeshFilter> meshFilter;
    std::shared_ptr<eng::RenderTexture> depthTexture;
    eng::Matrix4x4 projectionMatrix{1.f};
    std::shared_ptr<eng::Material> depthMaterial;

    void Awake() override;
    void OnDestroy() override;

    void AddStaticRenderer(int id, std::shared_ptr<eng::Mesh> mesh, const eng::Matrix4x4& matrix);
    void AddDynamicRenderer(int id, std::shared_ptr<eng::Mesh> mesh, eng::Transform* transform);
    void RemoveStaticRenderer(int id);
    void RemoveDynamicRenderer(int id);
    void SetProjectionMatrix(const eng::Matrix4x4& matrix) { projectionMatrix = matrix; }
    void OnCameraPreRender();
};

// Runs the depth drawer before its camera renders, with the camera's projection.
class CameraPreRendererCallback : public eng::Behaviour, public eng::CameraCallbacks {
public:
    eng::Ref<RenderToDepthBuffer> renderToDepthBuffer;
    void Awake() override;
    void OnPreRender() override;
};
