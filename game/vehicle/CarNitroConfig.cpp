/*
 * Fills nitro force, duration and downforce from JSON by key, and serves a shared instance with
 * the header's default values when no asset loads.
 */
#include "game/vehicle/CarNitroConfig.hpp"

#include "game/vehicle/VehicleJson.hpp"

void CarNitroConfig::FromJson(const nlohmann::json& json) {
    VehicleJson::Read(json, "force", force, name);
    VehicleJson::Read(json, "duration", duration, name);
    VehicleJson::Read(json, "downForce", downForce, name);
}

const CarNitroConfig& CarNitroConfig::Default() {
    if (auto* c = eng::Resources::Load<CarNitroConfig>("CarNitroConfig")) return *c;
    static const CarNitroConfig fallback;
    return fallback;
}
