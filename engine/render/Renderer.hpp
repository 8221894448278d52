#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialPropertyBlock.hpp"

namespace eng {

class Mesh;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Something drawn with materials: the base of mesh, skinned and particle renderers.
// Shared materials are shared with every other user; material()/materials() give this renderer
// its own copies on first use. Property blocks (whole renderer, or one per material index) are
// drawn over the materials' values.
struct RendererSettings {
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int sortingOrder = 0;
    int sortingLayerID = 0;

    bool operator==(const RendererSettings&) const = default;
};

class Renderer : public Component, public RendererSettings {
public:
    Renderer() = default;
    // Copies share the materials (instances included) and take the blocks and settings.
    Renderer(const Renderer& other);

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    // Drawn by some camera in the last rendered frame.
    bool isVisible() const { return visible_; }

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of material 0 (made on first call; a new material when there is none).
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterial(std::shared_ptr<Material> material);

    // Copies the renderer's block (or the one of a material index) into out; empty when none.
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
    // An empty block removes the override.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    bool HasPropertyBlock() const { return !block_.isEmpty() || !subBlocks_.empty(); }
    // The values a draw of material index i sees over its material: renderer block, then the index's.
    MaterialPropertyBlock EffectiveBlock(int materialIndex) const;

    // World-space box that culling uses.
    virtual Bounds bounds() const;
    // The mesh drawn, for mesh and skinned renderers.
    virtual std::shared_ptr<Mesh> drawMesh() const { return nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> ownsMaterial_;
    MaterialPropertyBlock block_;
    std::map<int, MaterialPropertyBlock> subBlocks_;
    bool enabled_ = true;
    bool visible_ = false;
    bool registered_ = false;
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {}

    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own copy of the mesh, made on first call.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m), ownsMesh_ = true; }

private:
    bool ownsMesh_ = false;
};

// Draws its object's MeshFilter mesh, one material per sub-mesh.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    // A copy finds its own filter and works out its own bounds.
    MeshRenderer(const MeshRenderer& other) : Renderer(other) {}

    std::shared_ptr<Mesh> drawMesh() const override;
    // Worked out again only when the mesh's box or a transform up the chain has changed: most
    // renderers of a scene stand still, and culling asks every frame.
    Bounds bounds() const override;

private:
    MeshFilter* Filter() const;
    mutable Ref<MeshFilter> filter_;
    mutable uint64_t boundsKey_ = 0;
    mutable Bounds localBounds_, worldBounds_;
};

}  // namespace eng
