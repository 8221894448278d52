#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/LayerMask.hpp"

struct LayerCullingDistanceData {
    eng::LayerMask layer;
    float distance = 0;
};

// Per-layer draw distances of the camera it sits on (0 keeps the far plane).
class CameraCullingDistances : public eng::Behaviour {
public:
    std::vector<LayerCullingDistanceData> datas;

    void Start() override;
    // Each record goes to the layer of its mask's highest bit (31 for an empty mask); later records win.
    static std::array<float, 32> BuildTable(const std::vector<LayerCullingDistanceData>& records);
};

class CameraCullingDistancesNew : public eng::Behaviour {};
class CameraLayerCullingDistances : public eng::Behaviour {};
