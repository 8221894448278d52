/*
 * Empties a renderer's property block through Override, so a null renderer is ignored.
 */
#include "game/modes/trackpieces/MaterialOverrides.hpp"

namespace MaterialOverrides {

void ClearMaterialProperty(eng::Renderer* renderer) {
    Override(renderer, [](eng::MaterialPropertyBlock& b) { b.Clear(); });
}

}  // namespace MaterialOverrides
