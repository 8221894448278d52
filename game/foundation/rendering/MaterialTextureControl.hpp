#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Texture.hpp"

// Sets one texture property on its own renderer's property block.
class MaterialTextureControl : public eng::Behaviour {
public:
    int32_t materialIndex = 0;
    std::string property = "_MainTex";
    std::shared_ptr<eng::Texture> texture;

    void Start() override;
    void OnValidate();
    void UpdateMaterialProperty();
    void Clear();
};
