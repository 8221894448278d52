/*
 * Supplies the tuning values for the AI rivals, read from JSON or taken from the defaults in the
 * class.
 */
#include "game/vehicle/CarAIConfig.hpp"

#include "game/vehicle/VehicleJson.hpp"

float CarAIConfig::GetLateralOffsetFacter(RoadWidth width) const {
    switch (width) {
        case RoadWidth::Small: return latteralFactorSmall;
        case RoadWidth::Large: return latteralFactorLarge;
        // Center has no offset. Both other factors also default to 0, so width has no effect until
        // the asset sets them.
        default: return 0;
    }
}

void CarAIConfig::FromJson(const nlohmann::json& json) {
    // The keys match the field names letter for letter, unusual spellings included, so renaming
    // one here would no longer match existing JSON.
    VehicleJson::Read(json, "steertimeCycle", steertimeCycle, name);
    VehicleJson::Read(json, "accelerationCycle", accelerationCycle, name);
    VehicleJson::Read(json, "speedFactorMin", speedFactorMin, name);
    VehicleJson::Read(json, "speedFactorMax", speedFactorMax, name);
    VehicleJson::Read(json, "stuckTime", stuckTime, name);
    VehicleJson::Read(json, "stuckSpeed", stuckSpeed, name);
    VehicleJson::Read(json, "playerGaveWaySpeed", playerGaveWaySpeed, name);
    VehicleJson::Read(json, "playerSpeedTakeOverThreshold", playerSpeedTakeOverThreshold, name);
    VehicleJson::Read(json, "playerTakeOverSpeed", playerTakeOverSpeed, name);
    VehicleJson::Read(json, "carStarTime", carStarTime, name);
    VehicleJson::Read(json, "latteralFactorLarge", latteralFactorLarge, name);
    VehicleJson::Read(json, "latteralFactorSmall", latteralFactorSmall, name);
}

const CarAIConfig& CarAIConfig::Default() {
    if (auto* c = eng::Resources::Load<CarAIConfig>("CarAIConfig")) return *c;
    // Built once and kept until exit, so handlers may hold a pointer to it.
    static const CarAIConfig fallback;
    return fallback;
}
