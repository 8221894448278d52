#pragma once
#include <string_view>

#include "engine/math/Types.hpp"
#include "engine/render/MaterialPropertyBlock.hpp"
#include "engine/render/Renderer.hpp"

// Per-renderer overrides of the track pieces: read the renderer's block, change it, write it back,
// so values other code set survive.
namespace MaterialOverrides {

template <class F>
void Override(eng::Renderer* renderer, F&& change) {
    if (!renderer) return;
    eng::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    change(block);
    renderer->SetPropertyBlock(block);
}

// The same for the block of one material index.
template <class F>
void Override(eng::Renderer* renderer, int materialIndex, F&& change) {
    if (!renderer) return;
    eng::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block, materialIndex);
    change(block);
    renderer->SetPropertyBlock(block, materialIndex);
}

// A tiling written into a "..._ST" property.
inline eng::Vector4 ST(eng::Vector2 tiling) { return {tiling.x, tiling.y, 0.f, 0.f}; }

// Reads the block, empties it and writes it back.
void ClearMaterialProperty(eng::Renderer* renderer);

}  // namespace MaterialOverrides
