/*
 * Applies a list of typed overrides to each listed renderer, at start and on validation. Each
 * entry picks its own material slot and value field by type, and Clear empties the slots the
 * entries name.
 */
#include "game/foundation/rendering/MaterialPropertyControl.hpp"

void MaterialPropertyControl::Start() { UpdateMaterialProperty(); }

void MaterialPropertyControl::OnValidate() { UpdateMaterialProperty(); }

void MaterialPropertyControl::UpdateMaterialProperty() {
    for (auto& ref : renderers) {
        eng::Renderer* r = ref.Get();
        if (!r) continue;
        for (const auto& data : datas) {
            // Read afresh for each entry, since entries may name different slots. Two entries on
            // one slot add up, because the second reads back what the first wrote.
            eng::MaterialPropertyBlock block;
            r->GetPropertyBlock(block, data.materialIndex);
            switch (data.type) {
                case PropertyType::Texture:
                    // Without a texture the property keeps the value it had in the block.
                    if (data.texture) block.SetTexture(data.property, data.texture);
                    break;
                case PropertyType::Float:
                    block.SetFloat(data.property, data.valueFloat);
                    break;
                case PropertyType::Color:
                    block.SetColor(data.property, data.valueColor);
                    break;
                case PropertyType::Vector:
                    block.SetVector(data.property, data.valueVector);
                    break;
                case PropertyType::None:
                    break;
            }
            r->SetPropertyBlock(block, data.materialIndex);
        }
    }
}

void MaterialPropertyControl::Clear() {
    for (auto& ref : renderers) {
        eng::Renderer* r = ref.Get();
        if (!r) continue;
        // Only slots named by the current entries are emptied, so clear before removing an entry.
        for (const auto& data : datas) r->SetPropertyBlock(eng::MaterialPropertyBlock(), data.materialIndex);
    }
}
