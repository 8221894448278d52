/*
 * Renders a small under-water mask through a command buffer and publishes the shader globals that
 * go with it. Initialize creates the mask texture and copies the sea material's values; OnEnable
 * attaches the command buffer to the camera, and OnPreRender refills it with the camera's current
 * pose. Until both the buffer and the texture exist, RebuildMask leaves without recording
 * anything. Blit then puts the source image through the effect material.
 */
#include "game/vehicle/camera/CameraFXUnderWater.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Shader.hpp"

namespace {

struct Ids {
    int mask = eng::Shader::PropertyToID("_UnderWaterMask");
    int surfacePos = eng::Shader::PropertyToID("_Ocean_UnderWaterWaterSurfacePos");
    int sunColor = eng::Shader::PropertyToID("_Ocean_UnderWaterSunColor");
    int sunDir = eng::Shader::PropertyToID("_Ocean_UnderWaterSunDir");
    int sunDirView = eng::Shader::PropertyToID("_Ocean_UnderWaterSunDirViewSpace");
    int corners = eng::Shader::PropertyToID("_FrustumCornersWS");
    int cameraWs = eng::Shader::PropertyToID("_CameraWS");
};
// Built on the first call rather than during static initialisation, so no property lookup runs
// before the shader system is first used from here.
const Ids& ids() {
    static const Ids i;
    return i;
}

// These keep the same name on both materials, so the mask's waves are shaped by the same
// parameters as the sea's.
constexpr const char* kWaveVectors[] = {"_GerstnerVertexIntensity", "_GAmplitude",   "_GFinalFrequency",
                                        "_GSteepness",              "_GFinalSpeed",  "_GDirectionAB",
                                        "_GDirectionCD"};

// One row of the copy table: a property of the sea material, the global it is published as, and
// the kind that picks the matching getter and setter. "_Density", for example, is read with
// GetFloat and published as "_Ocean_UnderWaterFogDensity". A new row needs the kind its property
// really has.
struct Copied {
    const char* from;
    const char* to;
    enum Kind { Float, Vector, Texture } kind;
};
constexpr Copied kGlobals[] = {
    {"_Color", "_Ocean_UnderWaterFogColor", Copied::Vector},
    {"_Density", "_Ocean_UnderWaterFogDensity", Copied::Float},
    {"_FogAbsorptionCancellation", "_Ocean_UnderWaterFogAbsorptionCancellation", Copied::Float},
    {"_AbsorptionHeight", "_Ocean_UnderWaterAbsorptionHeight", Copied::Float},
    {"_AbsorptionMaxHeight", "_Ocean_UnderWaterAbsorptionMaxHeight", Copied::Float},
    {"_AbsorptionDepth", "_Ocean_UnderWaterAbsorptionDepth", Copied::Float},
    {"_AbsorptionColorStrength", "_Ocean_UnderWaterAbsorptionColorStrength", Copied::Float},
    {"_AbsorptionStrength", "_Ocean_UnderWaterAbsorptionStrength", Copied::Float},
    {"_ScatteringPower", "_Ocean_UnderWaterUnderwaterScatteringPower", Copied::Float},
    {"_UnderwaterScatteringIntensity", "_Ocean_UnderWaterUnderwaterScatteringIntensity", Copied::Float},
    {"_TranslucencyColor", "_Ocean_UnderWaterUnderwaterScatteringColor", Copied::Vector},
    {"_ScatterOcclusion", "_Ocean_UnderwaterScatteringOcclusion", Copied::Float},
    {"_CausticTex", "_CausticTex", Copied::Texture},
    {"_CausticsScale", "_CausticsScale", Copied::Float},
    {"_CausticsSpeed", "_CausticsSpeed", Copied::Float},
    {"_CausticsTiling", "_CausticsTiling", Copied::Float},
    {"_DepthAtten", "_Ocean_UnderWaterFogDepthAtten", Copied::Vector},
};

}  // namespace

// Looks the camera up on first use and caches it. The result is null when the object carries no
// camera, so callers test it before use.
eng::Camera* CameraFXUnderWater::Cam() {
    if (!cam) cam = GetComponent<eng::Camera>();
    if (!camTransform) camTransform = &transform();
    return cam.Get();
}

void CameraFXUnderWater::Initialize() {
    if (initialized) return;
    initialized = true;
    // A quarter of the screen on each side, so a 1920x1080 screen gets a 480x270 mask. The size is
    // taken once, at this call.
    underWaterMaskTexture = std::make_shared<eng::RenderTexture>(
        eng::Screen::width() / 4, eng::Screen::height() / 4, 24, eng::RenderTextureFormat::ARGB32,
        eng::RenderTextureReadWrite::Linear);
    underWaterMaskTexture->name = "Under Water Mask";
    Cam();
    eng::Shader::SetGlobalTexture(ids().mask, underWaterMaskTexture);
    CopyOceanProperties();
}

// Takes a snapshot: a value changed on the sea material afterwards does not reach the globals or
// the mask material by itself. Without a sea material nothing is published.
void CameraFXUnderWater::CopyOceanProperties() {
    if (!oceanMaterial) return;
    if (waterMaskMaterial)
        for (const char* name : kWaveVectors) waterMaskMaterial->SetVector(name, oceanMaterial->GetVector(name));
    for (const Copied& c : kGlobals) {
        switch (c.kind) {
            case Copied::Float: eng::Shader::SetGlobalFloat(c.to, oceanMaterial->GetFloat(c.from)); break;
            case Copied::Vector: eng::Shader::SetGlobalVector(c.to, oceanMaterial->GetVector(c.from)); break;
            case Copied::Texture: eng::Shader::SetGlobalTexture(c.to, oceanMaterial->GetTexture(c.from)); break;
        }
    }
}

void CameraFXUnderWater::SetOceanSurfaceHeight(float height) {
    WaterSurfacePos = height;
    eng::Shader::SetGlobalFloat(ids().surfacePos, height);
}

void CameraFXUnderWater::SetOceanLighting(const eng::Light& light) {
    const eng::Vector3 f = light.transform().forward();
    // The sun fades with its height: a light shining straight down (f.y = -1) keeps its full
    // colour, f.y = -0.5 halves it, and one pointing level or upwards gives black.
    const eng::Color c = light.color * light.intensity * std::clamp(-f.y, 0.f, 1.f);
    eng::Shader::SetGlobalColor(ids().sunColor, c);
    eng::Shader::SetGlobalVector(ids().sunDir, eng::Vector4(f, 0.f));
    if (eng::Camera* camera = Cam()) {
        // Projects a point 1000 units from the camera along the light's direction, so the global
        // holds viewport coordinates rather than a direction. They depend on the camera's pose at
        // the time of the call.
        const eng::Vector3 v = camera->WorldToViewportPoint(camera->transform().position() + 1000.f * f);
        eng::Shader::SetGlobalVector(ids().sunDirView, eng::Vector4(v, 0.f));
    }
}

void CameraFXUnderWater::Blit(const std::shared_ptr<eng::RenderTexture>& source,
                              const std::shared_ptr<eng::RenderTexture>& destination) {
    // A null source leaves the destination untouched; a missing material still copies the image,
    // so the picture is not lost.
    if (!source) return;
    if (material) eng::Graphics::Blit(source, destination, material);
    else eng::Graphics::Blit(source, destination);
}

void CameraFXUnderWater::OnEnable() {
    waterMaskComandBuffer = std::make_shared<eng::CommandBuffer>("Water: Underwater Mask");
    if (eng::Camera* camera = Cam()) camera->AddCommandBuffer(cameraEvent, waterMaskComandBuffer);
}

// Removal names the same event and buffer as OnEnable did, so cameraEvent must not change while
// the component is enabled.
void CameraFXUnderWater::OnDisable() {
    if (eng::Camera* camera = Cam(); camera && waterMaskComandBuffer)
        camera->RemoveCommandBuffer(cameraEvent, waterMaskComandBuffer);
}

void CameraFXUnderWater::OnDestroy() {
    if (underWaterMaskTexture) underWaterMaskTexture->Release();
    underWaterMaskTexture.reset();
}

void CameraFXUnderWater::OnPreRender() { RebuildMask(); }

void CameraFXUnderWater::RebuildMask() {
    eng::Camera* camera = Cam();
    if (!camera || !waterMaskComandBuffer || !underWaterMaskTexture) return;
    const eng::Transform& t = camera->transform();
    // Camera-space corners come bottom-left, top-left, top-right, bottom-right.
    const auto local = camera->CalculateFrustumCorners(eng::Rect(0, 0, 1, 1), camera->farClipPlane);
    // Reordered to bottom-left, bottom-right, top-left, top-right, so a corner's index is x + 2y
    // and top-right is 3. TransformVector leaves out the camera's position, which is why the
    // position is sent separately below.
    frustumCorners = {t.TransformVector(local[0]), t.TransformVector(local[3]), t.TransformVector(local[1]),
                      t.TransformVector(local[2])};
    // Each corner becomes one row; the matrix is indexed column first, and the fourth column stays
    // 0.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) frustumCornersArray[col][row] = col < 3 ? frustumCorners[size_t(row)][col] : 0.f;

    eng::CommandBuffer& list = *waterMaskComandBuffer;
    // Recorded commands stay in the buffer, so without this every frame would add its draws to
    // those of the frames before.
    list.Clear();
    list.SetRenderTarget(underWaterMaskTexture);
    list.ClearRenderTarget(true, true, eng::Color(0, 0, 0, 0), 1.f);
    list.SetGlobalMatrix(ids().corners, frustumCornersArray);
    list.SetGlobalVector(ids().cameraWs, eng::Vector4(t.position(), 0.f));
    // The volume goes first with shader pass 0, then the surface with pass 1 into the same target.
    // A missing mesh is skipped, and with neither the mask stays at its cleared zero.
    if (auto* volume = waterVolumeMesh.Get(); volume && volume->sharedMesh)
        list.DrawMesh(volume->sharedMesh, volume->transform().localToWorldMatrix(), waterMaskMaterial, 0, 0);
    if (auto* surface = waterSurfaceMesh.Get(); surface && surface->sharedMesh)
        list.DrawMesh(surface->sharedMesh, surface->transform().localToWorldMatrix(), waterMaskMaterial, 0, 1);
}
