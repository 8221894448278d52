#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Texture.hpp"

// Gives a UI image its own copy of a mask material with the mask texture and its tiling set.
class AlphaMaskUIComponent : public eng::Behaviour {
public:
    AlphaMaskUIComponent() = default;
    // A copy takes the settings and makes its own material when it is created.
    AlphaMaskUIComponent(const AlphaMaskUIComponent& other);

    std::shared_ptr<eng::Texture> texture;
    eng::Vector4 tilingOffset{1.f, 1.f, 0.f, 0.f};
    std::shared_ptr<eng::Material> sourceMaterial;

    void Awake() override;
    void OnDestroy() override;
    // The editor's hook when a field changes: the same on a separate editor copy.
    void OnValidate();
    void SetTexture(std::shared_ptr<eng::Texture> newTexture);

private:
    std::shared_ptr<eng::Material> MakeCopy() const;
    void GiveToImage(const std::shared_ptr<eng::Material>& copy);

    int colorTexId = eng::Shader::PropertyToID("_ColorTex");
    int colorTexStId = eng::Shader::PropertyToID("_ColorTex_ST");
    std::shared_ptr<eng::Material> material;
    std::shared_ptr<eng::Material> editorMaterial;
};
