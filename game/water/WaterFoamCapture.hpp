#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/RenderTexture.hpp"

// A small camera at the scene root that keeps the main camera's pose and renders the foam map the
// ocean surface reads as "_FoamMap". Its users count it on and off.
class WaterFoamCapture : public eng::Behaviour {
public:
    std::shared_ptr<eng::Material> oceanMaterial;
    eng::Ref<eng::Camera> replicateCamera;
    std::shared_ptr<eng::RenderTexture> renderTexture;
    int enabledCount = 0;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void MarkEnabled();
    void MarkDisabled();
};
