/*
 * Renders chosen scene objects into a depth texture and hands it to the registered materials as
 * _CameraDepthTexture. Awake builds the texture and limits the camera to one layer. For each
 * render, OnPreCull moves the objects onto that layer and OnPostRender puts them back, so
 * gameObjects and layers must stay parallel, index for index.
 */
#include "game/water/CameraDepthCapture.hpp"

#include <algorithm>

#include "engine/core/LayerMask.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Screen.hpp"
#include "game/foundation/config/GameLayers.hpp"

CameraDepthCapture* CameraDepthCapture::Current() {
    if (auto* c = current.Get()) return c;
    return eng::FindFirstObjectOfType<CameraDepthCapture>(true);
}

void CameraDepthCapture::Add(const std::vector<eng::SceneObject*>& objects) {
    for (eng::SceneObject* o : objects) Add(o);
}

void CameraDepthCapture::Add(eng::SceneObject* object) {
    // A null object still takes a slot in both lists, so the indices keep matching.
    gameObjects.emplace_back(object);
    layers.push_back(object ? object->layer : 0);
}

void CameraDepthCapture::Remove(eng::SceneObject* object) {
    if (!object) return;
    // The first match alone goes, so an object added twice needs two removals.
    auto it = std::find_if(gameObjects.begin(), gameObjects.end(),
                           [object](const eng::Ref<eng::SceneObject>& r) { return r.Get() == object; });
    if (it == gameObjects.end()) return;
    const auto slot = it - gameObjects.begin();
    gameObjects.erase(it);
    layers.erase(layers.begin() + slot);
}

void CameraDepthCapture::CleanDeadObjects() {
    std::erase_if(gameObjects, [](const eng::Ref<eng::SceneObject>& r) { return !r; });
    // Erasing shifted the slots, so the layers are read afresh from the objects. Call this outside
    // a render: between OnPreCull and OnPostRender the objects report the capture layer, which
    // would be saved as their own.
    layers.assign(gameObjects.size(), 0);
    for (size_t i = 0; i < gameObjects.size(); ++i) layers[i] = gameObjects[i]->layer;
}

void CameraDepthCapture::Awake() {
    current = eng::Ref<CameraDepthCapture>(this);
    const int named = eng::LayerMask::NameToLayer("Depth");
    layer = named >= 0 ? named : GameLayers::Depth;
    // A setting of 0 would divide by zero; 1920 by 1080 with 2 gives 960 by 540.
    const int down = std::max(1, resolutionDownSample);
    depthTexture = std::make_shared<eng::RenderTexture>(eng::Screen::width() / down, eng::Screen::height() / down, 24,
                                                        eng::RenderTextureFormat::Depth);
    depthTexture->name = "Water Depth Capture";
    static const int depthId = eng::Shader::PropertyToID("_CameraDepthTexture");
    for (auto& m : registerMaterials)
        if (m) m->SetTexture(depthId, depthTexture);
    if (auto* cam = GetComponent<eng::Camera>()) {
        cam->cullingMask = 1u << layer;
        cam->SetReplacementShader(depthShader, "RenderType");
        cam->targetTexture = depthTexture;
    }
}

void CameraDepthCapture::OnDestroy() {
    if (depthTexture) depthTexture->Release();
    if (current.Get() == this) current = {};
}

void CameraDepthCapture::OnPreCull() {
    layers.resize(gameObjects.size(), 0);
    for (size_t i = 0; i < gameObjects.size(); ++i)
        if (eng::SceneObject* o = gameObjects[i].Get()) {
            layers[i] = o->layer;
            o->layer = layer;
        }
    swapped_ = true;
}

void CameraDepthCapture::OnPostRender() {
    if (!swapped_) return;
    swapped_ = false;
    // Backwards because of duplicates: an object on layer 8 that was added twice is saved first as
    // 8 and then as the capture layer, and the last write has to be the 8.
    for (size_t i = gameObjects.size(); i-- > 0;)
        if (eng::SceneObject* o = gameObjects[i].Get()) o->layer = layers[i];
}

void StaticDepthObjectsKeeper::Awake() {
    auto* capture = CameraDepthCapture::Current();
    if (!capture) return;
    for (auto& o : gameObjects) capture->Add(o.Get());
}
