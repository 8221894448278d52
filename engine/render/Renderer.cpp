/*
 * Manages a renderer's materials, property overrides, registration and world bounds. Materials
 * stay shared until a caller asks for an instance; ownsMaterial_ records which slots hold one and
 * must stay as long as materials_. Enabling registers the renderer with the RenderSystem and
 * disabling removes it. MeshRenderer takes its mesh from the MeshFilter on its own object and
 * caches the transformed bounds.
 */
#include "engine/render/Renderer.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/GeometryUtility.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng {


// The copy shares the material pointers but owns none, so its first material() call clones instead
// of handing out the source's instance.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      RendererSettings(other),
      materials_(other.materials_),
      ownsMaterial_(other.materials_.size(), false),
      block_(other.block_),
      subBlocks_(other.subBlocks_),
      enabled_(other.enabled_) {}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownsMaterial_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        ownsMaterial_.push_back(false);
        return;
    }
    materials_[0] = std::move(material);
    ownsMaterial_[0] = false;
}

// Clones slot 0 on the first call and returns that same instance until the slot is reassigned. An
// empty list or null slot yields a new "Standard" material.
std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) {
        materials_.push_back(nullptr);
        ownsMaterial_.push_back(false);
    }
    if (!ownsMaterial_[0]) {
        auto copy = materials_[0] ? std::make_shared<Material>(*materials_[0]) : std::make_shared<Material>("Standard");
        copy->name += " (Instance)";
        materials_[0] = copy;
        ownsMaterial_[0] = true;
    }
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    // Null slots stay null here, unlike in material().
    for (size_t i = 0; i < materials_.size(); ++i)
        if (!ownsMaterial_[i] && materials_[i]) {
            auto copy = std::make_shared<Material>(*materials_[i]);
            copy->name += " (Instance)";
            materials_[i] = copy;
            ownsMaterial_[i] = true;
        }
    return materials_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // SetSharedMaterial guarantees slot 0 exists but marks it shared; owning it makes material()
    // return this very object, not a clone.
    ownsMaterial_[0] = true;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out.CopyFrom(block_); }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    auto it = subBlocks_.find(materialIndex);
    if (it == subBlocks_.end()) out.Clear();
    else out.CopyFrom(it->second);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_.CopyFrom(block); }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    // An empty block removes the override rather than storing a blank one.
    if (block.isEmpty()) subBlocks_.erase(materialIndex);
    else subBlocks_[materialIndex].CopyFrom(block);
}

MaterialPropertyBlock Renderer::EffectiveBlock(int materialIndex) const {
    MaterialPropertyBlock out;
    out.CopyFrom(block_);
    auto it = subBlocks_.find(materialIndex);
    // Merges into a local copy, leaving both stored blocks unchanged.
    if (it != subBlocks_.end()) out.Merge(it->second);
    return out;
}

Bounds Renderer::bounds() const {
    auto mesh = drawMesh();
    Bounds local = mesh ? mesh->bounds() : Bounds();
    return GeometryUtility::TransformBounds(transform().localToWorldMatrix(), local);
}

void Renderer::OnEnable() {
    RenderSystem::Current().Add(this);
    registered_ = true;
}

void Renderer::OnDisable() {
    if (!registered_) return;
    registered_ = false;
    // Find() instead of Current(), because the runtime may already have no RenderSystem.
    if (auto* rs = RenderSystem::Find()) rs->Remove(this);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!ownsMesh_) {
        // The clone replaces sharedMesh itself, so MeshRenderer draws it from then on.
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return sharedMesh;
}

MeshFilter* MeshRenderer::Filter() const {
    MeshFilter* filter = filter_.Get();
    // Looks the filter up again when the cached one is gone or sits on another object.
    if (!filter || &filter->sceneObject() != &sceneObject()) {
        filter = GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter;
}

std::shared_ptr<Mesh> MeshRenderer::drawMesh() const {
    auto* filter = Filter();
    return filter ? filter->sharedMesh : nullptr;
}

namespace {
// Changes whenever any transform up the chain moves or the chain itself changes.
uint64_t ChainKey(const Transform& t) {
    uint64_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->parent()) {
        // The address catches reparenting and the version catches movement; moving a grandparent
        // therefore changes the key of its grandchildren too.
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 1099511628211ull;
        h = (h ^ p->version()) * 1099511628211ull;
    }
    return h;
}
}  // namespace

Bounds MeshRenderer::bounds() const {
    auto mesh = drawMesh();
    const Bounds local = mesh ? mesh->bounds() : Bounds();
    const uint64_t key = ChainKey(transform());
    // The key covers transforms only, so local bounds are compared as well to notice a swapped or
    // resized mesh.
    if (key != boundsKey_ || local.center != localBounds_.center || local.extents != localBounds_.extents) {
        boundsKey_ = key;
        localBounds_ = local;
        worldBounds_ = GeometryUtility::TransformBounds(transform().localToWorldMatrix(), local);
    }
    return worldBounds_;
}

}  // namespace eng
