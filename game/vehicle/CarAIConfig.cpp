/*
 * Supplies the tuning values of the AI cars: reads them from JSON over the built-in defaults,
 * hands out one shared configuration and picks the lateral factor for a road width.
 */
#include "game/vehicle/CarAIConfig.hpp"

float CarAIConfig::GetLateralOffsetFacter(RoadWidth width) const {
    switch (width) {
        case RoadWidth::Small: return latteralFactorSmall;
        case RoadWidth::Large: return latteralFactorLarge;
        // Center, like any unlisted value, gives no lateral offset.
        default: return 0;
    }
}

void CarAIConfig::FromJson(const nlohmann::json& json) {
    // Each key falls back to the field's present value, so a partial file changes only what it
    // names. The keys must match the file letter for letter, "latteral" spellings included. A
    // value of the wrong type makes nlohmann::json throw.
    steertimeCycle = json.value("steertimeCycle", steertimeCycle);
    accelerationCycle = json.value("accelerationCycle", accelerationCycle);
    speedFactorMin = json.value("speedFactorMin", speedFactorMin);
    speedFactorMax = json.value("speedFactorMax", speedFactorMax);
    stuckTime = json.value("stuckTime", stuckTime);
    stuckSpeed = json.value("stuckSpeed", stuckSpeed);
    playerGaveWaySpeed = json.value("playerGaveWaySpeed", playerGaveWaySpeed);
    playerSpeedTakeOverThreshold = json.value("playerSpeedTakeOverThreshold", playerSpeedTakeOverThreshold);
    playerTakeOverSpeed = json.value("playerTakeOverSpeed", playerTakeOverSpeed);
    carStarTime = json.value("carStarTime", carStarTime);
    latteralFactorLarge = json.value("latteralFactorLarge", latteralFactorLarge);
    latteralFactorSmall = json.value("latteralFactorSmall", latteralFactorSmall);
}

const CarAIConfig& CarAIConfig::Default() {
    if (auto* c = eng::Resources::Load<CarAIConfig>("CarAIConfig")) return *c;
    // Built on the first call that finds no asset and kept until the program ends, so the returned
    // reference stays valid.
    static const CarAIConfig fallback;
    return fallback;
}
