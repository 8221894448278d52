#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

// 32 named layers; a mask has one bit per layer.
struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;

    LayerMask() = default;
    constexpr LayerMask(uint32_t v) : value(v) {}
    operator uint32_t() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

    static constexpr int kCount = 32;
    static int NameToLayer(std::string_view name);  // -1 when unnamed
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Everything but "Ignore Raycast": what queries use when given no mask.
    static uint32_t DefaultRaycastLayers();
};

}  // namespace eng
