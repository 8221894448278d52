#pragma once
#include <memory>

#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"

namespace eng {

class CommandBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;

// Drawing outside a camera's own pass: image copies through a material, immediate meshes.
struct Graphics {
    // Draws source over the whole destination through material's pass (pass -1: pass 0; no
    // material: a plain copy). Destination null is the screen, or the camera's target inside an
    // image pass. Sets the active render target to destination.
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination);
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                     const std::shared_ptr<Material>& material, int pass = -1);
    // Draws into the active render target with the pass chosen by Material::SetPass and the
    // matrices of the GL immediate state.
    static void DrawMeshNow(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix, int subMesh = -1);
    static void ExecuteCommandBuffer(const CommandBuffer& buffer);
};

// The immediate matrix state that DrawMeshNow uses (identity view and projection until loaded).
struct GL {
    static void PushMatrix();
    static void PopMatrix();
    static void LoadProjectionMatrix(const Matrix4x4& projection);
    static void LoadIdentity();
    static void LoadOrtho();
    static void MultMatrix(const Matrix4x4& m);
    // Clears the active render target.
    static void Clear(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth = 1.f);
};

}  // namespace eng
