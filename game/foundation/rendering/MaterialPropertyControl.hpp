#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

enum class PropertyType { None = 0, Texture = 1, Float = 2, Color = 3, Vector = 4 };

// One property override of a MaterialPropertyControl.
struct PropertyControlData {
    PropertyType type = PropertyType::None;
    int32_t materialIndex = 0;
    std::string property;
    std::shared_ptr<eng::Texture> texture;
    float valueFloat = 0.f;
    eng::Color valueColor = eng::Color::white;
    eng::Vector4 valueVector{1.f, 1.f, 0.f, 0.f};
};

// Writes a list of typed property overrides on the property blocks of several renderers.
class MaterialPropertyControl : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Renderer>> renderers;
    std::vector<PropertyControlData> datas;

    void Start() override;
    void OnValidate();
    void UpdateMaterialProperty();
    void Clear();
};
