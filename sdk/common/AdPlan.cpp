/*
 * Decides how one ad load will turn out. PlanLoad flattens the profile's layers into one object,
 * takes the next script step if there is one, and otherwise draws the result from the rates.
 * Script positions and the random generator live in the hub, so each call advances both.
 */
#include "sdk/common/AdPlan.hpp"

namespace sdk::common {

namespace {
// Later layers overwrite earlier ones key by key: with "fill" 0.5 under "ads" and 0.8 under the
// format, the result is 0.8. Missing or non-object layers change nothing.
Json Layered(SdkHub& hub, std::string_view sdk, std::string_view format, std::string_view unitId) {
    Json s = hub.Section(sdk);
    Json out = Json::object();
    auto merge = [&](const Json& j) {
        if (!j.is_object()) return;
        for (auto& [k, v] : j.items())
            if (k != "units") out[k] = v;
    };
    if (auto it = s.find("ads"); it != s.end()) merge(*it);
    if (auto it = s.find(format); it != s.end()) merge(*it);
    if (auto u = s.find("units"); u != s.end() && u->is_object())
        if (auto it = u->find(unitId); it != u->end()) merge(*it);
    return out;
}

}  // namespace

double PlanNumber(SdkHub& hub, std::string_view sdk, std::string_view format, std::string_view unitId,
                  std::string_view key, double fallback) {
    return Number(Layered(hub, sdk, format, unitId), key, fallback);
}

AdPlan PlanLoad(SdkHub& hub, std::string_view sdk, std::string_view format, std::string_view unitId) {
    Json cfg = Layered(hub, sdk, format, unitId);
    AdPlan plan;
    plan.latency = Number(cfg, "latency", 1.0);
    plan.revenue = Number(cfg, "revenue", 0.001, 0.0, 1000.0);
    plan.duration = Number(cfg, "duration", 5.0);
    plan.network = Text(cfg, "network", "TestNetwork");
    std::string step;
    if (auto it = cfg.find("script"); it != cfg.end() && it->is_array()) {
        // The script position belongs to the unit (or format) that owns the script.
        size_t pos = hub.NextStep(std::string(sdk) + "/" + std::string(format) + "/" + std::string(unitId));
        if (pos < it->size() && (*it)[pos].is_string()) step = (*it)[pos].get<std::string>();
    }
    auto& rng = hub.Random(sdk);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // All three draws happen even for a scripted step, so every load uses up the same share of the
    // SDK's sequence.
    double roll = u(rng), showRoll = u(rng), watchRoll = u(rng);
    if (step.empty()) {
        double fill = Number(cfg, "fill", 1.0);
        double errorShare = Number(cfg, "errorShare", 0.5);
        if (roll < fill) step = showRoll < Number(cfg, "showFail", 0.0) ? "showfail" : "fill";
        else step = (roll - fill) < (1.0 - fill) * errorShare ? "error" : "nofill";
    }
    if (step == "nofill") {
        plan.result = AdPlan::Result::NoFill;
        plan.code = 204;
        plan.message = "No Fill";
    } else if (step == "error") {
        plan.result = AdPlan::Result::Error;
        plan.code = static_cast<int>(Number(cfg, "errorCode", -1, -2147483648.0, 2147483647.0));
        plan.message = Text(cfg, "errorMessage", "Internal error");
    } else {
        plan.showFails = step == "showfail";
    }
    plan.watched = watchRoll < Number(cfg, "watched", 1.0);
    return plan;
}

}  // namespace sdk::common
