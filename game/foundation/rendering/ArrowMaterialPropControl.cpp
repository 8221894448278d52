/*
 * Writes two colours and a tiling factor into the renderer's property block, so the material
 * itself is not edited. Start applies them, and OnValidate applies them again after an edit.
 */
#include "game/foundation/rendering/ArrowMaterialPropControl.hpp"

namespace {
const int kColorA = eng::Shader::PropertyToID("_ColorA");
const int kColorB = eng::Shader::PropertyToID("_ColorB");
const int kMainTexSt = eng::Shader::PropertyToID("_MainTex_ST");
}  // namespace

void ArrowMaterialPropControl::Start() {
    if (renderer) UpdateMaterialProperty();
}

void ArrowMaterialPropControl::OnValidate() {
    if (renderer) UpdateMaterialProperty();
}

void ArrowMaterialPropControl::UpdateMaterialProperty() {
    eng::Renderer* r = renderer.Get();
    if (!r) return;
    eng::MaterialPropertyBlock block;
    // Starting from the current block keeps properties set by others when the block is written
    // back.
    r->GetPropertyBlock(block);
    block.SetColor(kColorA, colorA);
    block.SetColor(kColorB, colorB);
    block.SetVector(kMainTexSt, eng::Vector4(tiling, tiling, 0.f, 0.f));
    r->SetPropertyBlock(block);
}

void ArrowMaterialPropControl::Clear() {
    // An empty block drops all overrides, not just the three set here.
    if (eng::Renderer* r = renderer.Get()) r->SetPropertyBlock(eng::MaterialPropertyBlock());
}
