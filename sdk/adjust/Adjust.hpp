#pragma once
#include <optional>
#include <string>

namespace sdk::adjust {

// An attribution event identified by its six-character token.
class AdjustEvent {
public:
    explicit AdjustEvent(std::string eventToken) : token(std::move(eventToken)) {}
    std::string token;
};

// One paid ad impression, by the ad-revenue source that served it ("applovin_max_sdk", "admob_sdk", ...).
class AdjustAdRevenue {
public:
    explicit AdjustAdRevenue(std::string adRevenueSource) : source(std::move(adRevenueSource)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
    void SetAdRevenueNetwork(std::string v) { network = std::move(v); }
    void SetAdRevenueUnit(std::string v) { adUnit = std::move(v); }
    void SetAdRevenuePlacement(std::string v) { placement = std::move(v); }

    std::string source;
    std::optional<double> revenue;
    std::string currency;
    std::optional<std::string> network, adUnit, placement;
};

// Attribution. What is tracked goes to <data folder>/sdk/adjust.jsonl; any thread may call.
// As the service does, malformed input (a token that is not six lower-case letters or digits, a revenue
// without an ISO currency code) is refused with an error line and recorded as refused.
class Adjust {
public:
    static void TrackEvent(const AdjustEvent& event);
    static void TrackAdRevenue(const AdjustAdRevenue& adRevenue);
    static bool IsValidToken(const std::string& token);
};

}  // namespace sdk::adjust
