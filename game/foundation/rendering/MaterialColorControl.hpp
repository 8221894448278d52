#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Renderer.hpp"

// Sets one colour property on the property blocks of several renderers.
class MaterialColorControl : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Renderer>> renderers;
    int32_t materialIndex = 0;
    std::string property = "_Color";
    eng::Color color = eng::Color::white;

    void Start() override;
    void OnValidate();
    void UpdateMaterialProperty();
    void Clear();
};
