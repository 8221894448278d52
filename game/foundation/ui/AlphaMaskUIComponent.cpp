/*
 * Builds a private material from the source material and puts it on the object's image. Awake
 * makes the runtime copy and OnValidate a separate editor copy, both through MakeCopy and
 * GiveToImage. Later texture changes go to the runtime copy alone, and OnDestroy releases both.
 */
#include "game/foundation/ui/AlphaMaskUIComponent.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"

// The two material pointers are left out on purpose: they start null, so two components never
// share one instance.
AlphaMaskUIComponent::AlphaMaskUIComponent(const AlphaMaskUIComponent& other)
    : eng::Behaviour(other),
      texture(other.texture),
      tilingOffset(other.tilingOffset),
      sourceMaterial(other.sourceMaterial) {}

std::shared_ptr<eng::Material> AlphaMaskUIComponent::MakeCopy() const {
    if (!sourceMaterial) {
        eng::LogWarning("AlphaMaskUIComponent on " + name() + " has no source material");
        return nullptr;
    }
    auto copy = std::make_shared<eng::Material>(*sourceMaterial);
    // Written to the copy, so the source material that other components may share stays unchanged.
    copy->SetTexture(colorTexId, texture);
    copy->SetVector(colorTexStId, tilingOffset);
    return copy;
}

void AlphaMaskUIComponent::GiveToImage(const std::shared_ptr<eng::Material>& copy) {
    if (auto* image = GetComponent<eng::Image>()) image->material = copy;
}

void AlphaMaskUIComponent::Awake() {
    material = MakeCopy();
    if (material) GiveToImage(material);
}

// A material that other code has since given the image is left in place.
void AlphaMaskUIComponent::OnDestroy() {
    // The copy dies with the component; the image must not keep drawing it.
    if (auto* image = GetComponent<eng::Image>(); image && material && image->material == material)
        image->material = nullptr;
    material.reset();
    editorMaterial.reset();
}

void AlphaMaskUIComponent::OnValidate() {
    editorMaterial = MakeCopy();
    if (editorMaterial) GiveToImage(editorMaterial);
}

void AlphaMaskUIComponent::SetTexture(std::shared_ptr<eng::Texture> newTexture) {
    // Stored even when no copy exists yet, so a call before Awake still counts when MakeCopy runs.
    texture = std::move(newTexture);
    // The image reads its material every frame it draws, so changing the copy is enough.
    if (material) material->SetTexture(colorTexId, texture);
}
