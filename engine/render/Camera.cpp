/*
 * Derives a camera's matrices from its settings and transform, and converts points and rays
 * between world, viewport and screen space. The matrices are recomputed on every call, so a
 * changed setting or a moved object shows at once and nothing has to be invalidated. Screen
 * conversions pass through pixelRect into viewport space, and viewport conversions pass through
 * the projection or its inverse. The camera also holds one list of command buffers per
 * CameraEvent. Drawing is handed to RenderSystem, whose camera list OnEnable and OnDisable keep up
 * to date.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Matrix.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/Shader.hpp"

namespace eng {

Camera::Camera() = default;

// buffers_ is left out of the initialiser list, so a copy starts with empty command lists. view_
// carries over the aspect override, custom projection and replacement shader.
Camera::Camera(const Camera& o) : Behaviour(o), CameraSettings(o), view_(o.view_) {}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(targetTexture ? targetTexture->width() : RenderSystem::ScreenWidth());
    float h = static_cast<float>(targetTexture ? targetTexture->height() : RenderSystem::ScreenHeight());
    // The edges are clamped rather than the size, so a part hanging off the target is cut and not
    // shifted. On an 800 pixel wide target, x 0.5 with width 1 gives edges 0.5 and 1, hence x 400
    // and width 400.
    float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
    return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

// The cast drops the fraction: a third of a 100 pixel target gives 33.
int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    // Zero, which ResetAspect stores, means no override, so the ratio then follows the pixel rect.
    if (view_.aspect > 0.f) return view_.aspect;
    Rect r = pixelRect();
    // An empty rect yields 1, which keeps the division and the projection built from it finite.
    return r.height > 0.f ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::projectionMatrix() const {
    // A custom matrix is returned as it is; the clip planes, field of view and aspect no longer
    // matter until it is reset.
    if (view_.hasCustomProjection) return view_.customProjection;
    // Near must stay above zero for the perspective divide, and far must lie beyond near or the
    // depth range collapses. Near 0.3 with far 0.1 gives far 0.301.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the visible height: size 5 at aspect 2 shows x from -10 to 10
        // and y from -5 to 5.
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    // The clamp keeps the angle off 0 and 180 degrees, where the tangent of its half makes the
    // matrix degenerate.
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.f)), aspect(), n, f);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    // Scale is fixed at one, so the object's own scale does not stretch the view or the depths
    // measured in camera space.
    return Mat4::TRS(t.position(), t.rotation(), Vector3(1.f));
}

Matrix4x4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 cam = worldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = projectionMatrix() * cam;
    // With the built-in perspective matrix w is the camera-space depth, so it is zero for points
    // level with the camera; the small substitute avoids dividing by it. Points behind keep their
    // negative w, which mirrors x and y, so callers must check that the returned z is positive.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, cam.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Unproject the viewport point on the near and far planes, then walk to depth z.
    Matrix4x4 inv = glm::inverse(projectionMatrix());
    float x = viewport.x * 2.f - 1.f, y = viewport.y * 2.f - 1.f;
    Vector3 nearPt = Mat4::MultiplyPoint(inv, Vector3(x, y, -1.f));
    Vector3 farPt = Mat4::MultiplyPoint(inv, Vector3(x, y, 1.f));
    float dz = farPt.z - nearPt.z;
    // viewport.z is a distance in camera space, not a clip depth, so the fraction comes from the
    // unprojected z values. With planes at 1 and 101, z 51 gives t 0.5. Depths outside the planes
    // extrapolate along the same line, and equal depths fall back to the near point.
    float t = std::abs(dz) > 1e-12f ? (viewport.z - nearPt.z) / dz : 0.f;
    Vector3 camPoint = nearPt + (farPt - nearPt) * t;
    return Mat4::MultiplyPoint3x4(cameraToWorldMatrix(), camPoint);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    // An empty rect maps to 0 instead of dividing by zero. The depth passes through unchanged,
    // which lets ScreenToWorldPoint hand the result straight on.
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.f, r.height > 0 ? (screen.y - r.y) / r.height : 0.f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    Rect r = pixelRect();
    // For a rect at x 400 with width 400, viewport x 0.5 lands on pixel 600.
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The ray runs between the unprojected near and far points, which works for both projections:
// orthographic rays come out parallel. viewport.z is not used.
Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Matrix4x4 inv = glm::inverse(projectionMatrix());
    float x = viewport.x * 2.f - 1.f, y = viewport.y * 2.f - 1.f;
    Matrix4x4 toWorld = cameraToWorldMatrix();
    Vector3 nearPt = Mat4::MultiplyPoint3x4(toWorld, Mat4::MultiplyPoint(inv, Vector3(x, y, -1.f)));
    Vector3 farPt = Mat4::MultiplyPoint3x4(toWorld, Mat4::MultiplyPoint(inv, Vector3(x, y, 1.f)));
    return Ray(nearPt, farPt - nearPt);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// Unprojects like ViewportToWorldPoint but stops in camera space, so the camera's position and
// rotation have no effect. The viewport part is not clamped. With a 90 degree field of view and
// aspect 1, the full viewport at z 10 has corners at x and y of plus or minus 10.
std::array<Vector3, 4> Camera::CalculateFrustumCorners(const Rect& viewport, float z) const {
    Matrix4x4 inv = glm::inverse(projectionMatrix());
    auto corner = [&](float vx, float vy) {
        float x = vx * 2.f - 1.f, y = vy * 2.f - 1.f;
        Vector3 nearPt = Mat4::MultiplyPoint(inv, Vector3(x, y, -1.f));
        Vector3 farPt = Mat4::MultiplyPoint(inv, Vector3(x, y, 1.f));
        float dz = farPt.z - nearPt.z;
        float t = std::abs(dz) > 1e-12f ? (z - nearPt.z) / dz : 0.f;
        return nearPt + (farPt - nearPt) * t;
    };
    float x0 = viewport.x, y0 = viewport.y, x1 = viewport.x + viewport.width, y1 = viewport.y + viewport.height;
    return {corner(x0, y0), corner(x0, y1), corner(x1, y1), corner(x1, y0)};
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
    // Null buffers are dropped here, so readers of the lists need no check. Adding the same buffer
    // twice keeps both entries.
    if (buffer) buffers_[static_cast<int>(event)].push_back(std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
    // Compares pointers and erases every matching entry, so one call undoes repeated adds for this
    // event.
    std::erase(buffers_[static_cast<int>(event)], buffer);
}

void Camera::RemoveCommandBuffers(CameraEvent event) { buffers_[static_cast<int>(event)].clear(); }

void Camera::RemoveAllCommandBuffers() {
    for (auto& b : buffers_) b.clear();
}

// Refers to the live list: adding or removing buffers for this event while iterating invalidates
// the iterators.
const std::vector<std::shared_ptr<CommandBuffer>>& Camera::GetCommandBuffers(CameraEvent event) const {
    return buffers_[static_cast<int>(event)];
}

int Camera::commandBufferCount() const {
    int n = 0;
    for (auto& b : buffers_) n += static_cast<int>(b.size());
    return n;
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag) {
    view_.replacementShader = std::move(shader);
    view_.replacementTag = std::move(tag);
}

void Camera::ResetReplacementShader() {
    view_.replacementShader.reset();
    view_.replacementTag.clear();
}

void Camera::Render() { RenderSystem::Current().RenderCamera(*this); }

Camera* Camera::main() {
    auto* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    // The first match in the render system's list wins, so with several tagged cameras the result
    // depends on that list's order.
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled() && c->sceneObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

// Returns a separate list, so enabling or disabling cameras while looping over it does not disturb
// the loop. The pointers do not own the cameras.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (auto* rs = RenderSystem::Find())
        for (Camera* c : rs->cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Camera* Camera::current() {
    auto* rs = RenderSystem::Find();
    return rs ? rs->currentCamera() : nullptr;
}

void Camera::OnEnable() { RenderSystem::Current().Add(this); }
// Uses Find where OnEnable uses Current, so a camera disabled when there is no render system
// simply does nothing.
void Camera::OnDisable() {
    if (auto* rs = RenderSystem::Find()) rs->Remove(this);
}

}  // namespace eng
