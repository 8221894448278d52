#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Shader.hpp"

// A camera that draws only registered objects, through a replacement shader, into a depth texture
// the water reads as "_CameraDepthTexture". The objects sit on the "Depth" layer while it draws.
class CameraDepthCapture : public eng::Behaviour, public eng::CameraCallbacks {
public:
    static inline eng::Ref<CameraDepthCapture> current;
    // The registered capture, else the scene's (inactive ones included); null when there is none.
    static CameraDepthCapture* Current();

    std::vector<std::shared_ptr<eng::Material>> registerMaterials;
    std::shared_ptr<eng::Shader> depthShader;
    int resolutionDownSample = 1;
    std::shared_ptr<eng::RenderTexture> depthTexture;
    std::vector<eng::Ref<eng::SceneObject>> gameObjects;
    std::vector<int> layers;
    int layer = 0;

    void Add(const std::vector<eng::SceneObject*>& objects);
    void Add(eng::SceneObject* object);
    void Remove(eng::SceneObject* object);
    void CleanDeadObjects();

    void Awake() override;
    void OnDestroy() override;
    void OnPreCull() override;
    void OnPostRender() override;

private:
    bool swapped_ = false;
};

// Registers fixed objects with the depth capture.
class StaticDepthObjectsKeeper : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::SceneObject>> gameObjects;
    void Awake() override;
};

// An editor aid; it does nothing in the game.
class EnableDepthTextureEditMode : public eng::Behaviour {};
