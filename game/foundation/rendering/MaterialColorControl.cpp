/*
 * Writes one colour into the same material slot of each listed renderer, at start and on
 * validation, and can empty that slot again.
 */
#include "game/foundation/rendering/MaterialColorControl.hpp"

void MaterialColorControl::Start() { UpdateMaterialProperty(); }

void MaterialColorControl::OnValidate() { UpdateMaterialProperty(); }

void MaterialColorControl::UpdateMaterialProperty() {
    for (auto& ref : renderers) {
        eng::Renderer* r = ref.Get();
        if (!r) continue;
        eng::MaterialPropertyBlock block;
        // Starts from the slot's current block, so the write changes this one property and keeps
        // the others.
        r->GetPropertyBlock(block, materialIndex);
        block.SetColor(property, color);
        r->SetPropertyBlock(block, materialIndex);
    }
}

void MaterialColorControl::Clear() {
    for (auto& ref : renderers)
        if (eng::Renderer* r = ref.Get()) r->SetPropertyBlock(eng::MaterialPropertyBlock(), materialIndex);
}
