#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Renderer.hpp"

// Colours and tiles a track arrow through its renderer's property block.
class ArrowMaterialPropControl : public eng::Behaviour {
public:
    eng::Ref<eng::Renderer> renderer;
    eng::Color colorA = eng::Color::white;
    eng::Color colorB = eng::Color::white;
    float tiling = 10.f;

    void Start() override;
    // The editor's hook when a field changes.
    void OnValidate();
    void UpdateMaterialProperty();
    void Clear();
};
