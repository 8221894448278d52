// The paid-impression side of the ad policy: revenue events to analytics and attribution, and the
// cumulative revenue-threshold event.
#include <algorithm>
#include <charconv>

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/Network/AdMobNetworkManager.hpp"
#include "game/ads/Network/MaxNetworkManager.hpp"
#include "game/ads/Network/ZorvanNetworkManager.hpp"
#include "game/services/ads/MedioraConfig.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "sdk/adjust/Adjust.hpp"
#include "sdk/admob/MobileAds.hpp"
#include "sdk/firebase/FirebaseAnalytics.hpp"
#include "sdk/max/MaxSdk.hpp"

using sdk::firebase::FirebaseAnalytics;
using sdk::firebase::Parameter;

namespace {
// Revenue is reported in US dollars, with the ISO code attribution and analytics expect.
constexpr const char* kCurrency = "USD";

// Revenue reaches the handlers on SDK threads; the preference store and the record are main-thread state.
void OnMainThread(const char* name, Mediora::Action work) {
    // Work runs inside this call when already on the main thread and later otherwise, so it must
    // own copies of whatever it uses.
    if (Mediora::MainThreadDispatcher::IsMainThread())
        work();
    else
        Mediora::MainThreadDispatcher::RunOnMainThread(Mediora::MainThreadAction(name, std::move(work)));
}

void LogRevenueEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // Like every other analytics call, nothing goes out unless Firebase is ready.
    if (Analytics::Tracker::IsReady()) FirebaseAnalytics::LogEvent(name, parameters);
}

std::string DoubleText(double v) {
    char buf[32];
    // to_chars gives the shortest text that reads back as the same double and ignores the locale,
    // so the decimal sign is always a point. It writes no terminator, hence the string is built
    // from the end pointer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Adds r to the totals; past the threshold, reports the revenue gathered since the last report.
void RevenueThreshold(double r, std::vector<Parameter> eventPrefix) {
    // The lifetime total only grows by r and is never reset here, unlike the cache below.
    eng::Prefs::SetFloat(MedioraConfig::kTotalRevenueKey,
                         static_cast<float>(eng::Prefs::GetFloat(MedioraConfig::kTotalRevenueKey, 0) + r));
    // Revenue not yet reported, carried over from earlier impressions and sessions through the
    // preference store.
    float cache = static_cast<float>(eng::Prefs::GetFloat(MedioraConfig::kTroasCacheKey, 0) + r);
    float threshold = eng::Prefs::GetFloat(MedioraConfig::kThresholdKey, 0.01f);
    // Kept gathering while analytics cannot take the event, so no revenue drops out of the reports.
    if (threshold <= cache && Analytics::Tracker::IsReady()) {
        // The event carries the whole gathered sum, not just this impression. With the default
        // threshold of 0.01, a stored 0.006 plus a new 0.005 reports 0.011 and starts again from
        // 0. If analytics was not ready, that 0.011 stays stored and a later 0.002 reports 0.013.
        eventPrefix.emplace_back("value", static_cast<double>(cache));
        FirebaseAnalytics::LogEvent("ad_revenue_with_threshold", eventPrefix);
        cache = 0;
    }
    // Written on both paths: the grown sum below the threshold, or zero after a report. Saving at
    // once keeps a reported sum from being loaded and reported again after a sudden exit.
    eng::Prefs::SetFloat(MedioraConfig::kTroasCacheKey, cache);
    eng::Prefs::Save();
}

std::vector<Parameter> ImpressionParameters(const char* platform, double value, const std::string& adUnitName,
                                            const std::string& network, const std::string& format,
                                            const std::string& placement, const std::string& adId) {
    // One parameter set shared by the three ad sources, so their impression events can be compared
    // field by field. Fields a source does not supply are passed as empty text rather than left
    // out.
    return {{"ad_platform", platform},    {"currency", kCurrency}, {"value", value},
            {"ad_unit_name", adUnitName}, {"ad_network", network}, {"ad_format", format},
            {"placement", placement},     {"ad_id", adId}};
}
}  // namespace

void MedioraConfig::ImpressionSuccessEvent(const sdk::max::AdInfo* adInfo, const std::string& adFormat,
                                           const std::string& placement, bool canPush) {
    // Nothing is counted when canPush is false, neither the totals nor the events.
    if (!adInfo || !canPush) return;
    // The ad info is copied out of the pointer and the AdMob names out of the member, so the
    // queued work depends on neither the SDK's object nor this config still being there.
    OnMainThread("MaxRevenue", [info = *adInfo, adFormat, placement, admobNames = m_Network_AdMob] {
        double r = info.revenue;
        // The totals take in each pushed impression, whichever of the events below it goes on to
        // send.
        RevenueThreshold(r, {{"currency", kCurrency}});
        auto parameters = ImpressionParameters("ADMAX", r, info.adUnitIdentifier, info.networkName, adFormat,
                                               placement, "");
        LogRevenueEvent("paid_ad_impression", parameters);
        eng::LogError("[ad_platform: ADMAX, adFormat: " + adFormat + ", ad_unit_name: " +
                      info.adUnitIdentifier + ", value: " + DoubleText(r) + ", placement: " + placement);
        // Compares the network name exactly, including case, with the configured list.
        bool servedByAdMob =
            std::find(admobNames.begin(), admobNames.end(), info.networkName) != admobNames.end();
        const auto& bidding = RemoteConfigControl::IdsAdmobBidding;
        // paid_ad_impression goes out for each impression here, but ad_impression is held back for
        // one AdMob served unless its network placement is among the remote bidding ids. A network
        // named "AdMob" with an unlisted placement therefore sends only the first event, while one
        // outside the list of names sends both.
        if (!servedByAdMob ||
            std::find(bidding.begin(), bidding.end(), info.networkPlacement) != bidding.end())
            LogRevenueEvent("ad_impression", parameters);
        sdk::adjust::AdjustAdRevenue revenue("applovin_max_sdk");
        revenue.SetRevenue(r, kCurrency);
        revenue.SetAdRevenueNetwork(info.networkName);
        revenue.SetAdRevenueUnit(info.adUnitIdentifier);
        // Attribution gets the placement from the ad info, whereas the analytics parameters carry
        // the placement handed to this method.
        revenue.SetAdRevenuePlacement(info.placement);
        sdk::adjust::Adjust::TrackAdRevenue(revenue);
    });
}

void MedioraConfig::OnAdModPaid(Mediora::AdFormat adFormat, const sdk::admob::AdValue* adValue,
                                const std::string& id, const std::string& placement) {
    // The controller can give no text for the format, and a std::string must not be built from
    // null, so the format is then sent empty.
    const char* text = Mediora::MDRController::GetAdFormatString(adFormat);
    ImpressionSuccessEventAdmob(adValue, text ? text : "", id, placement);
}

void MedioraConfig::ImpressionSuccessEventAdmob(const sdk::admob::AdValue* adValue,
                                                const std::string& adFormat, const std::string& adUnitId,
                                                const std::string& placement) {
    if (!adValue) return;
    // Only the number is taken from the ad value, so the pointer need not outlive this call.
    OnMainThread("AdMobRevenue", [micros = adValue->Value, adFormat, adUnitId, placement] {
        // AdMob reports millionths of the currency unit: 2500 becomes 0.0025.
        double r = static_cast<double>(micros) / 1000000.0;
        RevenueThreshold(r, {{"ad_platform", "ADMOB"}, {"currency", kCurrency}});
        // The network and ad id are left empty, as this callback does not bring them.
        auto parameters = ImpressionParameters("ADMOB", r, adUnitId, "", adFormat, placement, "");
        LogRevenueEvent("paid_ad_impression", parameters);
        LogRevenueEvent("ad_impression", parameters);
        sdk::adjust::AdjustAdRevenue revenue("admob_sdk");
        revenue.SetRevenue(r, kCurrency);
        sdk::adjust::Adjust::TrackAdRevenue(revenue);
    });
}

void MedioraConfig::ImpressionSuccessEventZv(double revenue, const std::string& ad_unit_name,
                                             const std::string& ad_format, const std::string& ad_id,
                                             const std::string& placement, const std::string& ad_network) {
    // Captures by value copy the strings behind the reference parameters. No member is used, so
    // this is not captured.
    OnMainThread("ZvRevenue", [=] {
        auto parameters =
            ImpressionParameters("ZVAD", revenue, ad_unit_name, ad_network, ad_format, placement, ad_id);
        // Only a positive amount touches the totals, the two impression events and attribution.
        if (revenue > 0) {
            RevenueThreshold(revenue, {{"ad_platform", "ZVAD"}, {"currency", kCurrency}});
            LogRevenueEvent("paid_ad_impression", parameters);
            LogRevenueEvent("ad_impression", parameters);
            sdk::adjust::AdjustAdRevenue r("publisher_sdk");
            r.SetRevenue(revenue, kCurrency);
            sdk::adjust::Adjust::TrackAdRevenue(r);
        } else {
            // A zero or negative amount is still logged, with the same parameters but under its
            // own event name, so it stays out of the revenue sums.
            LogRevenueEvent("rev_am", parameters);
        }
    });
}

void MedioraConfig::SubscribeRevenue() {
    using namespace Mediora::Network;
    // Same pattern as Subscribe: the removal goes into removals_, so OnDisable detaches these
    // handlers together with the rest. The inner lambda refers to the event itself, not to the
    // local parameter, and stays valid after keep returns.
    auto keep = [this](auto& event, auto handler) {
        auto token = event.Add(std::move(handler));
        removals_.push_back([&event, token] { event.Remove(token); });
    };
    // Each network's event has its own signature, so each handler only adapts the arguments to the
    // matching method. The events may fire on SDK threads; the methods do the hand-over.
    keep(Max::MaxNetworkManager::OnAdsRevenue,
         [this](const sdk::max::AdInfo* info, const std::string& format, const std::string& placement,
                bool canPush) { ImpressionSuccessEvent(info, format, placement, canPush); });
    keep(AdMob::AdMobNetworkManager::OnAdsRevenue,
         [this](Mediora::AdFormat format, const sdk::admob::AdValue* value, const std::string& id,
                const std::string& placement) { OnAdModPaid(format, value, id, placement); });
    keep(Zorvan::ZorvanNetworkManager::OnAdsRevenue,
         [this](double revenue, const std::string& unit, const std::string& format, const std::string& id,
                const std::string& placement, const std::string& network) {
             ImpressionSuccessEventZv(revenue, unit, format, id, placement, network);
         });
}
