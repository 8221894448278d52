#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"

// The sea's surface disc: follows the camera in steps of followCameraPad, turns the waves on near
// the water and the under-water image on when the camera comes within 1 of the surface.
class OceanRendering : public eng::Behaviour {
public:
    eng::Ref<eng::Transform> renderCameraTransform;
    eng::Ref<eng::Transform> lightDirectionTransform;
    float activeWaveHeightThreshold = 42;
    float followCameraPad = 3;
    float positionY = 0;
    eng::Ref<eng::Transform> cachedTransform;
    bool isUnderWaterRenderingActive = false;
    bool isWaveActive = false;
    bool enableDistortion = false;
    std::shared_ptr<eng::Material> material;

    // Children 0 and 1: the volume and the surface the under-water mask draws.
    eng::MeshFilter* GetOceanVolumeMeshFilter() const;
    eng::MeshFilter* GetOceanSurfaceMeshFilter() const;
    void UpdateShaderProperties();

    void Awake() override;
    void Update() override;
};
