/*
 * Converts layer masks with distances into the per-layer array that the camera receives once at
 * start.
 */
#include "game/vehicle/camera/CameraCullingDistances.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/render/Camera.hpp"

std::array<float, 32> CameraCullingDistances::BuildTable(const std::vector<LayerCullingDistanceData>& records) {
    std::array<float, 32> table{};
    for (const auto& r : records) {
        auto mask = static_cast<int32_t>(r.layer.value);
        // Mask 0b1000 has 28 leading zeros and gives layer 3; a mask with bit 31 set is negative
        // as an int and gives 31.
        int index = mask <= 0 ? 31 : 31 - std::countl_zero(static_cast<unsigned>(mask));
        table[std::min(index, 31)] = r.distance;
    }
    return table;
}

void CameraCullingDistances::Start() {
    if (auto* cam = GetComponent<eng::Camera>()) cam->layerCullDistances = BuildTable(datas);
}
