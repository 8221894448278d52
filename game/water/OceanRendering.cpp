/*
 * Moves the sea along with the drawing camera and switches its effects by the camera's height.
 * Awake brings the material and the two state flags to a known start. Update then touches an
 * effect only when its flag no longer fits the height, so the switching runs on a crossing and not
 * in each frame.
 */
#include "game/water/OceanRendering.hpp"

#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Shader.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "game/vehicle/camera/CameraFXUnderWater.hpp"

namespace {
eng::MeshFilter* ChildFilter(const eng::Transform& t, int index) {
    return index < t.childCount() ? t.GetChild(index)->GetComponent<eng::MeshFilter>() : nullptr;
}
}  // namespace

eng::MeshFilter* OceanRendering::GetOceanVolumeMeshFilter() const { return ChildFilter(transform(), 0); }
eng::MeshFilter* OceanRendering::GetOceanSurfaceMeshFilter() const { return ChildFilter(transform(), 1); }

void OceanRendering::UpdateShaderProperties() {
    static const int lightId = eng::Shader::PropertyToID("_LightDirection");
    if (!material) return;
    // The vector is negated below to point towards the light. Without a transform the light falls
    // straight down, and the shader gets (0, 1, 0).
    const eng::Vector3 f = lightDirectionTransform ? lightDirectionTransform->forward() : eng::Vector3(0, -1, 0);
    material->SetVector(lightId, eng::Vector4(-f, 0.f));
}

void OceanRendering::Awake() {
    if (auto* r = GetComponent<eng::Renderer>()) material = r->sharedMaterial();
    cachedTransform = &transform();
    positionY = transform().localPosition().y;
    CameraFXUnderWater* under = nullptr;
    if (auto* fx = CameraFXController::Current()) under = fx->fxUnderWater.Get();
    if (under) under->SetOceanSurfaceHeight(positionY);
    // Read from the effect itself, so the first Update switches it if the camera's height
    // disagrees.
    isUnderWaterRenderingActive = under && under->enabled();
    isWaveActive = false;
    if (material) {
        material->SetKeyword("DISTORTION", enableDistortion);
        material->DisableKeyword("WAVE");
    }
    UpdateShaderProperties();
}

void OceanRendering::Update() {
    // The scene hands the view from camera to camera: follow the one that draws.
    const eng::Transform* cam = renderCameraTransform.Get();
    // With no main camera either, a camera that is set but inactive is still followed.
    if (!cam || !cam->sceneObject().activeInHierarchy())
        if (auto* main = eng::Camera::main()) cam = &main->transform();
    if (!cam) return;
    const eng::Vector3 p = cam->position();
    const float pad = followCameraPad;
    // With a pad of 3, x = 7.4 gives 6 and x = -7.4 gives -6, while everything between -3 and 3
    // gives 0. The pad must not be 0.
    transform().SetLocalPosition({pad * std::trunc(p.x / pad), positionY, pad * std::trunc(p.z / pad)});

    const float d = p.y - positionY;
    if ((d < 1) != isUnderWaterRenderingActive) {
        isUnderWaterRenderingActive = d < 1;
        if (auto* fx = CameraFXController::Current()) fx->SetUnderWaterEnabled(isUnderWaterRenderingActive);
    }
    if ((d < activeWaveHeightThreshold) != isWaveActive) {
        isWaveActive = d < activeWaveHeightThreshold;
        if (material) material->SetKeyword("WAVE", isWaveActive);
    }
}
