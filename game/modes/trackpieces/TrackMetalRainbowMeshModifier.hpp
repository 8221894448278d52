#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/spline/MeshGenerator.hpp"
#include "game/modes/trackpieces/MeshGeneratorOverrider.hpp"

// Gives consecutive copies of the metal track the colours of a list in turn, and sets the metal
// surface's material overrides.
class TrackMetalRainbowMeshModifier : public MeshGeneratorOverrider {
public:
    eng::Ref<eng::SplineMesh> meshGenerator;
    int startColorIndex = 0;
    std::vector<eng::Color> colors;

    eng::Ref<eng::Renderer> surfaceRenderer;
    std::shared_ptr<eng::Texture> normalMap;
    eng::Vector2 bumpTiling{1.f, 1.f};
    float normalStrength = -1.f;
    float shininess = 0.12f;
    float albedoStrength = 0.125f;
    int resolution = 4;

    // An empty colour list writes no colours.
    void ModifyMesh(eng::MeshGenerator& generator) override;
    void Start() override { ApplyMaterialProperties(); }
    // A designer's edit: overrides, copy count of the surface and the colours again.
    void OnValidate();
    void ApplyMaterialProperties();
    void Clear();
};
