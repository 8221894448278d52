#pragma once
#include "engine/core/Resources.hpp"

// Strength and budget of a car's nitro ("CarNitroConfig" in the resource folder).
class CarNitroConfig : public eng::ConfigAsset {
public:
    float force = 1000;
    float duration = 5;  // seconds
    float downForce = 500;

    void FromJson(const nlohmann::json& json) override;
    // The asset from the resource folder, or the defaults when it is missing.
    static const CarNitroConfig& Default();
};
