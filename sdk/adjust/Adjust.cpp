/*
 * Checks attribution events and ad revenue, and appends each to the journal. Bad input is logged
 * as an error and still written, with a "refused" field naming the reason, so the journal shows
 * rejected calls as well. Nothing is returned to the caller.
 */
#include "sdk/adjust/Adjust.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "sdk/common/SdkJournal.hpp"

namespace sdk::adjust {
namespace {
constexpr const char* kService = "adjust";

// Tests the form only: "ZZZ" passes, "usd" and "US" do not.
bool IsIsoCurrency(const std::string& c) {
    return c.size() == 3 && std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
}
}  // namespace

bool Adjust::IsValidToken(const std::string& token) {
    // Explicit ASCII ranges keep the result independent of the locale; "abc123" passes, "ABC123"
    // does not.
    return token.size() == 6 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

void Adjust::TrackEvent(const AdjustEvent& event) {
    if (!IsValidToken(event.token)) {
        eng::LogError("Adjust: malformed event token \"" + event.token + "\"; event not tracked");
        common::SdkJournal::Append(kService, "trackEvent",
                                   {{"token", event.token}, {"refused", "malformed token"}});
        return;
    }
    common::SdkJournal::Append(kService, "trackEvent", {{"token", event.token}});
}

void Adjust::TrackAdRevenue(const AdjustAdRevenue& r) {
    nlohmann::ordered_json fields{{"source", r.source}};
    // Optional values are written only when set, so an absent field differs from an empty one.
    if (r.revenue) fields["revenue"] = *r.revenue;
    if (!r.currency.empty()) fields["currency"] = r.currency;
    if (r.network) fields["network"] = *r.network;
    if (r.adUnit) fields["adUnit"] = *r.adUnit;
    if (r.placement) fields["placement"] = *r.placement;
    // The first failing test gives the reason. Revenue may be missing, and the currency is then
    // not checked; zero is accepted, while negative, infinite and NaN amounts are refused.
    std::string problem;
    if (r.source.empty())
        problem = "no source";
    else if (r.revenue && (!std::isfinite(*r.revenue) || *r.revenue < 0))
        problem = "bad revenue";
    else if (r.revenue && !IsIsoCurrency(r.currency))
        problem = "currency is not an ISO code";
    if (!problem.empty()) {
        eng::LogError("Adjust: ad revenue from \"" + r.source + "\" refused: " + problem);
        fields["refused"] = problem;
    }
    common::SdkJournal::Append(kService, "trackAdRevenue", fields);
}

}  // namespace sdk::adjust
