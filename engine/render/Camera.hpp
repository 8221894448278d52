#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Ray.hpp"
#include "engine/math/Rect.hpp"
#include "engine/render/CommandBuffer.hpp"

namespace eng {

class RenderTexture;
class Shader;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class DepthTextureMode : unsigned { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
inline DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool HasFlag(DepthTextureMode mode, DepthTextureMode flag) {
    return (static_cast<unsigned>(mode) & static_cast<unsigned>(flag)) != 0;
}

// Implemented by behaviours on a camera's object to hear about its frame. Only enabled
// behaviours on active objects are called, in component order.
class CameraCallbacks {
public:
    virtual ~CameraCallbacks() = default;
    virtual void OnPreCull() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
};

// An image pass: a behaviour on a camera's object that redraws the camera's image. The camera
// renders into a temporary texture; passes chain in component order, the last writing the
// camera's real target (destination null means that target).
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
};

// A view into the scene. The engine's space is left-handed: the camera looks along its +z.
// Viewport points run (0, 0) bottom-left to (1, 1) top-right; screen points are pixels of the
// target from the bottom-left; the z of both is the distance in front of the camera.
// What a camera is set to; copies of a camera take all of it.
struct CameraSettings {
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Cameras draw in increasing depth.
    float depth = 0.f;
    // Normalised part of the target this camera draws into.
    Rect rect{0.f, 0.f, 1.f, 1.f};
    // Null draws to the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // Per layer: renderers further than this are not drawn; 0 means the far plane.
    std::array<float, 32> layerCullDistances{};
    // Distances measured from the camera position, or along its forward axis when false.
    bool layerCullSpherical = false;
    bool allowHDR = false;
    bool allowMSAA = false;

    bool operator==(const CameraSettings&) const = default;
};

class Camera : public Behaviour, public CameraSettings {
public:
    Camera();
    // Copies take the settings; command lists stay with the original.
    Camera(const Camera& other);

    // Target size in pixels and this camera's part of it.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    void SetAspect(float value) { view_.aspect = value; }
    void ResetAspect() { view_.aspect = 0.f; }

    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { view_.customProjection = m, view_.hasCustomProjection = true; }
    void ResetProjectionMatrix() { view_.hasCustomProjection = false; }
    // World to camera space (+z forward) and back.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    // Camera-space corners at distance z of the viewport part: bottom-left, top-left, top-right,
    // bottom-right.
    std::array<Vector3, 4> CalculateFrustumCorners(const Rect& viewport, float z) const;

    void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer);
    void RemoveCommandBuffers(CameraEvent event);
    void RemoveAllCommandBuffers();
    const std::vector<std::shared_ptr<CommandBuffer>>& GetCommandBuffers(CameraEvent event) const;
    int commandBufferCount() const;

    // Draws everything with replacementShader instead, for objects whose material's shader has
    // the tag (only the shader's name is known here, so the tag is recorded for backends).
    void SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag);
    void ResetReplacementShader();
    const std::shared_ptr<Shader>& replacementShader() const { return view_.replacementShader; }
    const std::string& replacementTag() const { return view_.replacementTag; }

    // Renders this camera now, with its hooks and passes, into its target.
    void Render();

    // The first enabled camera tagged "MainCamera"; null when none.
    static Camera* main();
    static std::vector<Camera*> allCameras();
    // The camera being rendered, during its hooks and passes.
    static Camera* current();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::array<std::vector<std::shared_ptr<CommandBuffer>>, kCameraEventCount> buffers_;
    // Set through methods, copied with the settings.
    struct View {
        std::shared_ptr<Shader> replacementShader;
        std::string replacementTag;
        Matrix4x4 customProjection{1.f};
        bool hasCustomProjection = false;
        float aspect = 0.f;
    } view_;
};

}  // namespace eng
