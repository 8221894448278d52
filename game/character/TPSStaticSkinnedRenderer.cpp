/*
 * Builds one plain mesh object for each live skinned renderer and then swaps which of the two is
 * shown. Initialize fills two lists in step, so the same index names a source and its copy, and
 * SetActive walks those pairs. A bake writes the current pose into the copy's own mesh.
 */
#include "game/character/TPSStaticSkinnedRenderer.hpp"

#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/render/Mesh.hpp"

using namespace eng;

void TPSStaticSkinnedRenderer::Initialize(const std::vector<Ref<SkinnedMeshRenderer>>& skinnedMeshRenderers) {
    for (const auto& ref : skinnedMeshRenderers) {
        SkinnedMeshRenderer* skinned = ref.Get();
        // Skipped before either list grows, so the two stay paired index by index.
        if (!skinned) continue;
        auto* copy = SceneObject::Create(skinned->sceneObject().name, &transform());
        copy->transform().SetLocalPosition(skinned->transform().localPosition());
        copy->transform().SetLocalRotation(skinned->transform().localRotation());
        auto* filter = copy->AddComponent<MeshFilter>();
        // Each copy gets its own mesh because a bake overwrites the whole of it.
        filter->SetMesh(std::make_shared<Mesh>());
        auto* renderer = copy->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterials(skinned->sharedMaterials());
        renderer->receiveShadows = skinned->receiveShadows;
        renderer->shadowCastingMode = ShadowCastingMode::Off;
        skinnedMeshRendererList.emplace_back(skinned);
        meshFilters.emplace_back(filter);
    }
}

void TPSStaticSkinnedRenderer::SetActive(bool active, bool bakeMesh) {
    for (size_t i = 0; i < skinnedMeshRendererList.size() && i < meshFilters.size(); ++i) {
        SkinnedMeshRenderer* skinned = skinnedMeshRendererList[i].Get();
        MeshFilter* filter = meshFilters[i].Get();
        if (!skinned || !filter) continue;
        filter->sceneObject().SetActive(active);
        // Without bakeMesh the copy shows whatever was baked last, or an empty mesh if nothing
        // was.
        if (active && bakeMesh) {
            if (!filter->sharedMesh) filter->SetMesh(std::make_shared<Mesh>());
            filter->sharedMesh->Clear();
            skinned->BakeMesh(*filter->sharedMesh);
        }
        skinned->sceneObject().SetActive(!active);
    }
}
