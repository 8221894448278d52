#pragma once
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Rect.hpp"
#include "engine/math/Types.hpp"
#include "engine/render/MaterialPropertyBlock.hpp"

namespace eng {

class Camera;
class Material;
class Mesh;
class ParticleSystem;
class RenderTexture;
class Renderer;
class Texture;

// Where and how a draw looks: matrices, the pixel viewport and the target (null: the screen).
struct CameraView {
    const Camera* camera = nullptr;  // null for immediate and command-list draws outside a camera
    Matrix4x4 view{1.f};
    Matrix4x4 projection{1.f};
    Vector3 position{0.f};
    Vector3 forward{0.f, 0.f, 1.f};
    Rect viewport;  // pixels of the target
    RenderTexture* target = nullptr;
    int targetWidth = 0;
    int targetHeight = 0;
};

// One material of one renderer, ready to draw.
struct DrawItem {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;                 // null for particles
    const ParticleSystem* particles = nullptr;  // set for particle renderers
    int subMesh = 0;
    const Material* material = nullptr;
    MaterialPropertyBlock block;  // renderer block with the material index's block over it
    Matrix4x4 localToWorld{1.f};
    float distance = 0.f;  // along the camera's forward
    int queue = 2000;
};

// What draws the rendering model: the recording backend (tests, headless) or the OpenGL one.
// The render system calls these while it renders cameras, command lists and image passes.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void BeginFrame(int /*screenWidth*/, int /*screenHeight*/) {}
    virtual void EndFrame() {}
    // Sets up the target and viewport and clears as the camera's clear flags ask.
    virtual void BeginCamera(const CameraView& /*view*/) {}
    virtual void DrawSkybox(const CameraView& /*view*/) {}
    // Items arrive sorted: opaque front to back, transparent back to front.
    virtual void DrawRenderers(const CameraView& /*view*/, const std::vector<DrawItem>& /*items*/,
                               bool /*transparent*/) {}
    virtual void EndCamera(const CameraView& /*view*/) {}

    virtual void Clear(const CameraView& /*view*/, bool /*depth*/, bool /*color*/, const Color& /*color*/,
                       float /*depthValue*/) {}
    virtual void DrawMesh(const CameraView& /*view*/, const Mesh& /*mesh*/, int /*subMesh*/,
                          const Matrix4x4& /*matrix*/, const Material& /*material*/, int /*pass*/) {}
    // Source drawn over the whole destination (null: the screen) through the material's pass,
    // or copied when there is no material.
    virtual void Blit(const Texture& /*source*/, RenderTexture* /*destination*/, const Material* /*material*/,
                      int /*pass*/) {}
    // RGBA, bottom row first, of the target (null: the screen); w * h pixels.
    virtual std::vector<Color32> ReadPixels(RenderTexture* source, int x, int y, int w, int h) = 0;
};

}  // namespace eng
