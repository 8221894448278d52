#pragma once
#include "engine/math/Color.hpp"
#include "game/modes/trackpieces/MeshGeneratorOverrider.hpp"

// Maps the v coordinate of each ring of a tube so that the mask texture runs A, then alternating
// full rings, then B; and sets the tube's colours.
class TrackTubeRingMeshModifier : public MeshGeneratorOverrider {
public:
    enum class UVDirection { AB = 0, A = 1, B = 2, BA = 3 };

    UVDirection startUvDirection = UVDirection::A;
    UVDirection endUvDirection = UVDirection::B;
    int pad = 1;  // 0 or less counts as 1

    eng::Color colorA = eng::Color::white;
    eng::Color colorB = eng::Color::white;
    eng::Vector2 surfaceNormalTiling{1.f, 1.f};
    float maskTiling = 10.f;
    int count = 5;
    int ringCount = 5;

    void ModifyMesh(eng::MeshGenerator& generator) override;
    void Start() override { ApplyMaterialProperties(); }
    // A designer's edit: overrides, then the copy counts and tilings of children 0-2 and a rebuild.
    void OnValidate();
    void ApplyMaterialProperties();
    void Clear();
};
