/*
 * Static entry points for immediate drawing that forward to the current RenderSystem. The GL
 * functions edit its immediate view and projection matrices, which PushMatrix and PopMatrix
 * bracket.
 */
#include "engine/render/Graphics.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng {

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination) {
    RenderSystem::Current().Blit(source, destination, nullptr, 0);
}

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                    const std::shared_ptr<Material>& material, int pass) {
    // Only a raw pointer is passed on, so the caller's shared pointer keeps the material alive
    // during the call. A null material is passed as null.
    RenderSystem::Current().Blit(source, destination, material.get(), pass);
}

void Graphics::DrawMeshNow(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix, int subMesh) {
    if (!mesh) {
        LogWarning("DrawMeshNow without a mesh");
        return;
    }
    RenderSystem::Current().DrawMeshNow(*mesh, matrix, subMesh);
}

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) { RenderSystem::Current().Execute(buffer); }

void GL::PushMatrix() { RenderSystem::Current().PushImmediate(); }
void GL::PopMatrix() { RenderSystem::Current().PopImmediate(); }
void GL::LoadProjectionMatrix(const Matrix4x4& projection) { RenderSystem::Current().immediateProjection() = projection; }
// Resets the view matrix only; the projection stays as it was.
void GL::LoadIdentity() { RenderSystem::Current().immediateView() = Matrix4x4(1.f); }
void GL::LoadOrtho() {
    // Maps x and y from 0 to 1 onto the full width and height, leaving the view matrix alone.
    RenderSystem::Current().immediateProjection() = glm::orthoLH_NO(0.f, 1.f, 0.f, 1.f, -1.f, 100.f);
}
void GL::MultMatrix(const Matrix4x4& m) {
    auto& v = RenderSystem::Current().immediateView();
    // Multiplying on the right applies m to vertices before the transforms already loaded: a
    // translation followed by a rotation rotates first, then translates.
    v = v * m;
}
void GL::Clear(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth) {
    RenderSystem::Current().ClearActive(clearDepth, clearColor, backgroundColor, depth);
}

}  // namespace eng
