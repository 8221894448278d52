#pragma once
#include <string>
#include <string_view>

#include "sdk/common/SdkHub.hpp"

namespace sdk::common {

// What one ad load will do, drawn from the profile: the SDK's section, its format's settings,
// then the per-unit overrides under "units" (keyed by ad unit id, as a test profile sets them).
// A "script" list ("fill", "nofill", "error", "showfail") is played first, in order; after it,
// the rates decide.
struct AdPlan {
    enum class Result { Fill, NoFill, Error };
    Result result = Result::Fill;
    bool showFails = false;
    bool watched = true;     // rewarded: watched to the end
    double latency = 1.0;    // seconds until the load answers
    double revenue = 0.001;  // per impression, in dollars
    double duration = 5.0;   // seconds a full-screen ad holds the screen
    std::string network;     // the ad source the SDK names
    std::string message;     // error text when not filled
    int code = 0;
};

AdPlan PlanLoad(SdkHub& hub, std::string_view sdk, std::string_view format, std::string_view unitId);
// A value for one call from the same layered settings.
double PlanNumber(SdkHub& hub, std::string_view sdk, std::string_view format, std::string_view unitId,
                  std::string_view key, double fallback);

}  // namespace sdk::common
