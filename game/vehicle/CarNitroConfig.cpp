/*
 * Reads the nitro numbers from JSON, where a missing key keeps the current value, and supplies
 * built-in defaults when no asset loads.
 */
#include "game/vehicle/CarNitroConfig.hpp"

void CarNitroConfig::FromJson(const nlohmann::json& json) {
    force = json.value("force", force);
    duration = json.value("duration", duration);
    downForce = json.value("downForce", downForce);
}

const CarNitroConfig& CarNitroConfig::Default() {
    if (auto* c = eng::Resources::Load<CarNitroConfig>("CarNitroConfig")) return *c;
    static const CarNitroConfig fallback;
    return fallback;
}
