/*
 * Maps layer names to the indices 0 to 31 and back through one process-wide table, which starts
 * with preset names and can be changed at run time.
 */
#include "engine/core/LayerMask.hpp"

#include <array>

#include "engine/core/Log.hpp"

namespace eng {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        // The game's own layers, shared by content and code.
        n[8] = "Track";
        n[10] = "Ground";
        n[11] = "Vehicle";
        n[12] = "Depth";
        n[20] = "CarVolume";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    auto& n = Names();
    // Skipping empty slots makes an empty name return -1 instead of the first unnamed layer. If
    // two layers share a name, the lower index wins.
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}
std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? Names()[layer] : ""; }
void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) {
        LogError("Layer index out of range: " + std::to_string(layer));
        return;
    }
    Names()[layer] = std::move(name);
}
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // Unknown names add no bit. "Track" and "Ground" give 1<<8 | 1<<10 = 0x500.
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}
// Gives 0xFFFFFFFB. The index is fixed, so renaming layer 2 has no effect here.
uint32_t LayerMask::DefaultRaycastLayers() { return ~(1u << 2); }

}  // namespace eng
