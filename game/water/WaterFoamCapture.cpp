/*
 * Renders the foam map at one eighth of the screen's width and height, binds it to the ocean
 * material and copies another camera's pose in LateUpdate.
 */
#include "game/water/WaterFoamCapture.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Shader.hpp"

void WaterFoamCapture::Awake() {
    renderTexture = std::make_shared<eng::RenderTexture>(eng::Screen::width() / 8, eng::Screen::height() / 8, 0);
    renderTexture->name = "Water Foam";
    if (auto* cam = GetComponent<eng::Camera>()) cam->targetTexture = renderTexture;
    static const int foamId = eng::Shader::PropertyToID("_FoamMap");
    if (oceanMaterial) oceanMaterial->SetTexture(foamId, renderTexture);
}

void WaterFoamCapture::LateUpdate() {
    if (auto* cam = replicateCamera.Get()) {
        const eng::Transform& from = cam->transform();
        // The source pose goes straight into the local pose, so the two match only while no parent
        // moves this object.
        transform().SetLocalPosition(from.position());
        transform().SetLocalRotation(from.rotation());
    }
}

void WaterFoamCapture::OnDestroy() {
    if (renderTexture) renderTexture->Release();
}

void WaterFoamCapture::MarkEnabled() {
    if (++enabledCount == 1) {
        if (oceanMaterial) oceanMaterial->EnableKeyword("FOAM");
        sceneObject().SetActive(true);
    }
}

void WaterFoamCapture::MarkDisabled() {
    // An extra disable is ignored; a count of -1 would make the next MarkEnabled reach 0, not 1,
    // and leave the foam off.
    if (enabledCount <= 0) return;
    if (--enabledCount == 0) {
        if (oceanMaterial) oceanMaterial->DisableKeyword("FOAM");
        sceneObject().SetActive(false);
    }
}
