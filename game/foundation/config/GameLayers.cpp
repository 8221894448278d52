/*
 * Copies the layer name table into the engine, entry by entry.
 */
#include "game/foundation/config/GameLayers.hpp"

#include "engine/core/LayerMask.hpp"

void GameLayers::Register() {
    for (const Entry& e : kNames) eng::LayerMask::SetLayerName(e.layer, e.name);
}
