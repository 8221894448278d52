#pragma once
#include <array>
#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CommandBuffer.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Renderer.hpp"
#include "game/vehicle/camera/CameraFXBase.hpp"

// The image seen under water. Each frame it draws a small mask of the sea's volume and surface
// from the camera ("_UnderWaterMask"), publishes the far-plane corners and the camera position,
// and carries the sea material's fog, absorption, scattering and caustics as globals for the
// composite pass.
class CameraFXUnderWater : public CameraFXBase, public eng::CameraCallbacks {
public:
    bool enableDebug = false;
    bool updateShaderParams = false;
    eng::Ref<eng::MeshFilter> waterVolumeMesh;
    eng::Ref<eng::MeshFilter> waterSurfaceMesh;
    float WaterSurfacePos = 0;
    std::shared_ptr<eng::Material> oceanMaterial;
    std::shared_ptr<eng::RenderTexture> underWaterMaskTexture;
    std::shared_ptr<eng::Material> waterMaskMaterial;
    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::Transform> camTransform;
    static inline std::shared_ptr<eng::CommandBuffer> waterMaskComandBuffer;
    eng::CameraEvent cameraEvent = eng::CameraEvent::AfterSkybox;
    eng::Matrix4x4 frustumCornersArray{1.f};
    std::array<eng::Vector3, 4> frustumCorners{};
    bool initialized = false;

    // Once; later calls do nothing.
    void Initialize();
    void SetOceanSurfaceHeight(float height);
    void SetOceanLighting(const eng::Light& light);
    void Blit(const std::shared_ptr<eng::RenderTexture>& source, const std::shared_ptr<eng::RenderTexture>& destination);
    void Draw(const std::shared_ptr<eng::RenderTexture>& source,
              const std::shared_ptr<eng::RenderTexture>& destination) override {
        Blit(source, destination);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPreRender() override;

private:
    eng::Camera* Cam();
    void CopyOceanProperties();
    void RebuildMask();
};
