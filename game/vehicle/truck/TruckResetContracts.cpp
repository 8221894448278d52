/*
 * Holds the height test that decides when a truck is out and loads the reset settings from JSON. A
 * missing key leaves its field unchanged, and an unusable value does the same with a warning.
 */
#include "game/vehicle/truck/TruckResetContracts.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"

bool ConditionTruckOutRace::CanResetTruckOnRace(const eng::Transform& truck) const {
    return truck.position().y < yCondition;
}

void ConditionTruckOutRace::FromJson(const nlohmann::json& json) {
    auto it = json.find("yCondition");
    if (it == json.end()) return;
    // The finite test runs on the float, so a number too large for one is refused like a
    // non-number.
    if (it->is_number() && std::isfinite(it->get<float>())) yCondition = it->get<float>();
    else eng::LogWarning(name + ": yCondition is not a number; kept " + std::to_string(yCondition));
}

void ResetTruckWhenOutRace::FromJson(const nlohmann::json& json) {
    if (auto it = json.find("typeReset"); it != json.end()) {
        // Anything but a JSON integer becomes -1 and fails the range test below, so 1.0 or "1"
        // keeps the old type.
        int t = it->is_number_integer() ? it->get<int>() : -1;
        if (t == 0 || t == 1) typeReset = TypeOfReset(t);
        else eng::LogWarning(name + ": typeReset must be 0 or 1; kept " + std::to_string(int(typeReset)));
    }
    if (auto it = json.find("offsetYSpawn"); it != json.end()) {
        if (it->is_number() && std::isfinite(it->get<float>())) offsetYSpawn = it->get<float>();
        else eng::LogWarning(name + ": offsetYSpawn is not a number; kept " + std::to_string(offsetYSpawn));
    }
}
