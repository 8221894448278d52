/*
 * Writes one texture into a material slot of the renderer on the same object, at start and on
 * validation, and does nothing without a renderer.
 */
#include "game/foundation/rendering/MaterialTextureControl.hpp"

#include "engine/render/Renderer.hpp"

void MaterialTextureControl::Start() { UpdateMaterialProperty(); }

void MaterialTextureControl::OnValidate() { UpdateMaterialProperty(); }

void MaterialTextureControl::UpdateMaterialProperty() {
    auto* r = GetComponent<eng::Renderer>();
    if (!r) return;
    eng::MaterialPropertyBlock block;
    r->GetPropertyBlock(block, materialIndex);
    block.SetTexture(property, texture);
    r->SetPropertyBlock(block, materialIndex);
}

void MaterialTextureControl::Clear() {
    // Replaces the whole block, so properties set there by other code go too.
    if (auto* r = GetComponent<eng::Renderer>()) r->SetPropertyBlock(eng::MaterialPropertyBlock(), materialIndex);
}
