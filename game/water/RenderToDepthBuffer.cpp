/*
 * Draws registered meshes into its own depth texture, which the registered materials read as
 * _CameraDepthTexture. Awake makes the texture and records the listed meshes.
 * CameraPreRendererCallback sits on a camera, passes on that camera's projection once, and then
 * starts the drawing before the camera renders. Static meshes keep the matrix they were added
 * with, while dynamic ones read theirs from the transform at each draw.
 */
#include "game/water/RenderToDepthBuffer.hpp"

#include <algorithm>

#include "engine/math/Matrix.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/Screen.hpp"

void RenderToDepthBuffer::Awake() {
    depthMaterial = std::make_shared<eng::Material>(depthShader ? depthShader : eng::Shader::Find("Hidden/Water/Depth"));
    // A setting below 1 counts as 1, which rules out a division by zero.
    const int down = std::max(1, resolutionDownsample);
    depthTexture = std::make_shared<eng::RenderTexture>(eng::Screen::width() / down, eng::Screen::height() / down, 24,
                                                        eng::RenderTextureFormat::Depth);
    depthTexture->name = "Water Depth Buffer";
    static const int depthId = eng::Shader::PropertyToID("_CameraDepthTexture");
    for (auto& m : registerMaterials)
        if (m) m->SetTexture(depthId, depthTexture);
    for (auto& f : staticMeshFilters)
        if (auto* filter = f.Get()) {
            const eng::Transform& t = filter->transform();
            AddStaticRenderer(filter->sceneObject().GetInstanceID(), filter->sharedMesh,
                              eng::Mat4::TRS(t.position(), t.rotation(), t.lossyScale()));
        }
    for (auto& f : dynamicMeshFilters)
        if (auto* filter = f.Get())
            AddDynamicRenderer(filter->sceneObject().GetInstanceID(), filter->sharedMesh, &filter->transform());
}

void RenderToDepthBuffer::OnDestroy() {
    if (depthTexture) depthTexture->Release();
}

void RenderToDepthBuffer::AddStaticRenderer(int id, std::shared_ptr<eng::Mesh> mesh, const eng::Matrix4x4& matrix) {
    staticRenderDatas.push_back({id, std::move(mesh), matrix});
}

void RenderToDepthBuffer::AddDynamicRenderer(int id, std::shared_ptr<eng::Mesh> mesh, eng::Transform* transform) {
    dynamicRenderDatas.push_back({id, std::move(mesh), eng::Ref<eng::Transform>(transform)});
}

// Removes every entry with this id. For the meshes added in Awake, the id is the instance ID of
// the filter's scene object.
void RenderToDepthBuffer::RemoveStaticRenderer(int id) {
    std::erase_if(staticRenderDatas, [id](const StaticRenderData& d) { return d.id == id; });
}

void RenderToDepthBuffer::RemoveDynamicRenderer(int id) {
    std::erase_if(dynamicRenderDatas, [id](const DynamicRenderData& d) { return d.id == id; });
}

void RenderToDepthBuffer::OnCameraPreRender() {
    // The active target is global state: if it were not put back at the end, later drawing would
    // land in the depth texture.
    auto previous = eng::RenderTexture::active();
    eng::RenderTexture::SetActive(depthTexture);
    eng::GL::Clear(true, true, eng::Color(0, 0, 0, 0));
    eng::GL::PushMatrix();
    eng::GL::LoadProjectionMatrix(projectionMatrix);
    // DrawMeshNow uses the pass that was set last, so this has to come before both loops.
    if (depthMaterial) depthMaterial->SetPass(0);
    for (auto& d : staticRenderDatas)
        if (d.mesh) eng::Graphics::DrawMeshNow(d.mesh, d.matrix);
    // An entry whose transform is gone is skipped but stays in the list until
    // RemoveDynamicRenderer is called with its id.
    for (auto& d : dynamicRenderDatas)
        if (d.mesh && d.transform) eng::Graphics::DrawMeshNow(d.mesh, d.transform->localToWorldMatrix());
    // Restores the matrices saved by PushMatrix, so the projection loaded above does not leak into
    // later drawing.
    eng::GL::PopMatrix();
    eng::RenderTexture::SetActive(previous);
}

void CameraPreRendererCallback::Awake() {
    auto* cam = GetComponent<eng::Camera>();
    if (auto* r = renderToDepthBuffer.Get(); r && cam) r->projectionMatrix = cam->projectionMatrix();
}

void CameraPreRendererCallback::OnPreRender() {
    if (auto* r = renderToDepthBuffer.Get()) r->OnCameraPreRender();
}
