#pragma once
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/spline/MeshGenerator.hpp"

// The track pieces' material configurators: each writes its piece's colour and tiling overrides
// once before the piece's first frame, and on a designer's edit (OnValidate) also sets the piece's
// spline-mesh channels and rebuilds them.
class TrackMaterialControl : public eng::Behaviour {
public:
    void Start() override { ApplyMaterialProperties(); }
    void OnValidate() {
        ApplyMaterialProperties();
        ApplySplineSettings();
    }
    virtual void ApplyMaterialProperties() {}
    virtual void ApplySplineSettings() {}
    // Empties the blocks of the configurator's renderers.
    virtual void Clear() {}
    static void ClearMaterialProperty(eng::Renderer* renderer);
};

using RendererRef = eng::Ref<eng::Renderer>;
using SplineMeshRef = eng::Ref<eng::SplineMesh>;
using TextureRef = std::shared_ptr<eng::Texture>;

class MPCDotTrack : public TrackMaterialControl {
public:
    RendererRef surfaceRenderer, barRenderer1, barRenderer2;
    eng::Color wallColorA = eng::Color::white, wallColorB = eng::Color::white;
    eng::Vector2 bumpTiling{1, 1}, surfaceMaskTiling{1, 1}, barMaskTiling{1, 1};
    int count = 12;

    void ApplyMaterialProperties() override;
    void ApplySplineSettings() override;
    void Clear() override;
};

class MPCGutterTrack : public TrackMaterialControl {
public:
    RendererRef surfaceRenderer;
    TextureRef maskTexture;
    eng::Color colorA = eng::Color::white, colorB = eng::Color::white;
    float maskTiling = 1.f;
    eng::Vector2 bumpTiling{1, 1};
    float normalStrength = -1.f;
    float shininess = 0.12f;
    float albedoStrength = 0.125f;

    void ApplyMaterialProperties() override;
    void Clear() override;
};

class MPCMetalPlatform : public TrackMaterialControl {
public:
    RendererRef renderer;
    eng::Color colorA = eng::Color::white, colorB = eng::Color::white, specularColor = eng::Color::white;
    TextureRef maskTexture, albedoTexture, normalMap;
    eng::Vector4 maskTexTiling{1, 1, 0, 0}, albedoTexTiling{1, 1, 0, 0};
    float normalStrength = 1.f;
    float albedoStrength = 0.125f;
    float shininess = 1.f;

    void ApplyMaterialProperties() override;
    void Clear() override;
};

class MPCMetalTrack : public TrackMaterialControl {
public:
    RendererRef surfaceRenderer;
    TextureRef maskTexture;
    eng::Color colorA = eng::Color::white, colorB = eng::Color::white;
    float normalStrength = -1.f;
    float shininess = 0.12f;
    float albedoStrength = 0.125f;
    int count = 12;
    float maskTiling = 10.f;
    float normalTilingX = 1.f, normalTilingY = 1.f;

    void ApplyMaterialProperties() override;
    void ApplySplineSettings() override;
    void Clear() override;
};

// The metal tube has no settings of its own.
class MPCMetalTubeTrack : public TrackMaterialControl {};

class MPCPlatformGroup : public TrackMaterialControl {
public:
    RendererRef mainRenderer, leftRenderer, rightRenderer;
    eng::Color colorA = eng::Color::white, colorB = eng::Color::white;

    // Writes nothing unless all three renderers are set.
    void ApplyMaterialProperties() override;
    void Clear() override;
};

class MPCTargetPlatform : public TrackMaterialControl {
public:
    RendererRef renderer;
    eng::Color colorA, colorB;  // editor-set
    bool useTiling = false;
    float tiling = 1.f;

    // Clears each sub-mesh's block before writing it.
    void ApplyMaterialProperties() override;
    void Clear() override;
};

class MPCTrackAsphaltFence : public TrackMaterialControl {
public:
    SplineMeshRef rightFenceSpline, leftFenceSpline, rightColliderSpline, leftColliderSpline, rightBarSpline,
        leftBarSpline;
    eng::Vector2 maskTiling{1, 1};  // editor-set
    double clipFrom = 0.0, clipTo = 1.0;
    int count = 5, barCount = 5, colliderCount = 5;

    void ApplyMaterialProperties() override;
    void ApplySplineSettings() override;
    void Clear() override;
};

class MPCTrackAsphaltSurface : public TrackMaterialControl {
public:
    RendererRef surfRenderer, sideRenderer;
    eng::Color sideColorA = eng::Color::white, sideColorB = eng::Color::white;
    eng::Vector2 surfNormalTiling{3, 6}, sideNormalTiling{0.4f, 6};
    int count = 20;
    float surfTiling = 1.f, edgeTiling = 1.f, edge2Tiling = 1.f;

    void ApplyMaterialProperties() override;
    // Children 0-3 of this object: surface, two edges, second edge.
    void ApplySplineSettings() override;
    void Clear() override;
};

class MPCTrackAsphaltWall : public TrackMaterialControl {
public:
    RendererRef wallRenderer, fillFirstRenderer, fillLastRenderer;
    eng::Color wallColorA = eng::Color::white, wallColorB = eng::Color::white, fillFirstColor = eng::Color::white,
               fillLastColor = eng::Color::white;
    int count = 10;
    float scale = 1.f;
    float surfTiling = 1.f, edgeTiling = 1.f, wallTiling = 1.f;

    void ApplyMaterialProperties() override;
    // Children "surf", "edge_left", "edge_right" and "wall"; only before the piece has started in the
    // game, so an edit while it runs changes colours only.
    void ApplySplineSettings() override;
    void Clear() override;
};
