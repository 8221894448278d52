/*
 * Listens to the ad package's events and turns them into tracking calls, impression counts and
 * milestone events. FromJson supplies the Adjust tokens and OnEnable subscribes the handlers; from
 * then on a displayed interstitial or an earned reward raises its counter in the player record,
 * and the new count decides what is sent. The policy getters read the record and the remote values
 * on each call, so a change there takes effect at the next question.
 */
#include "game/services/ads/MedioraConfig.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MedioraEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/foundation/util/Saturating.hpp"
#include "game/services/ads/MedioraUtility.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "sdk/adjust/Adjust.hpp"

using Mediora::MedioraEvent;

namespace {
// The controller's text of a format; the package's fixed texts while no controller exists.
std::string FormatText(Mediora::AdFormat format) {
    // The fallback array is indexed by the enum's value, so its order must follow AdFormat. The
    // counters below compare an event's format with this text, and a mismatch leaves the
    // impression uncounted.
    if (const char* text = Mediora::MDRController::GetAdFormatString(format)) return text;
    static constexpr const char* kTexts[] = {"Open_Ad", "Interstitial", "Rewarded_Video", "Banner"};
    return kTexts[static_cast<int>(format)];
}
}  // namespace

// Several handlers capture this object, so they must be off the events before it is gone.
MedioraConfig::~MedioraConfig() {
    OnDisable();
}

void MedioraConfig::FromJson(const nlohmann::json& json) {
    auto tokens = [](const nlohmann::json& j, std::map<int, std::string>& out) {
        if (!j.is_object()) return;
        for (auto& [count, token] : j.items()) {
            // atoi gives 0 for text that doesn't start with a number, so keys such as "abc", "0"
            // or "-2" are logged and skipped, while "5" stores its token under 5. Counts already
            // in the map but not in the JSON stay.
            int n = std::atoi(count.c_str());
            if (n > 0 && token.is_string())
                out[n] = token.get<std::string>();
            else
                eng::LogWarning("MedioraConfig: ignoring Adjust token entry \"" + count + "\"");
        }
    };
    if (json.contains("rewardedAdjustTokens")) tokens(json["rewardedAdjustTokens"], rewardedAdjustTokens);
    if (json.contains("interstitialAdjustTokens"))
        tokens(json["interstitialAdjustTokens"], interstitialAdjustTokens);
    if (json.contains("m_Network_AdMob") && json["m_Network_AdMob"].is_array()) {
        // Unlike the token maps, the list is replaced: an array in the JSON drops the default
        // names, and an absent or different value keeps them.
        m_Network_AdMob.clear();
        for (auto& n : json["m_Network_AdMob"])
            if (n.is_string()) m_Network_AdMob.push_back(n.get<std::string>());
    }
}

namespace {
// Adds the handler and keeps how to take it off again.
template <class Event, class Handler>
void Subscribe(std::vector<std::function<void()>>& removals, Event& event, Handler handler) {
    auto token = event.Add(std::move(handler));
    // The event is held by reference and must still exist when the removal runs; the token is
    // copied.
    removals.push_back([&event, token] { event.Remove(token); });
}
}  // namespace

void MedioraConfig::OnEnable() {
    // Subscribing twice would count every impression twice.
    if (enabled_) return;
    enabled_ = true;
    Subscribe(removals_, MedioraEvent::OnLoadingAds, &Mediora::MedioraUtility::TrackingAdsRequest);
    Subscribe(removals_, MedioraEvent::OnAdsLoaded, &Mediora::MedioraUtility::TrackingAdsLoaded);
    Subscribe(removals_, MedioraEvent::OnAdsFailToLoad, &Mediora::MedioraUtility::TrackingAdsLoadFail);
    Subscribe(removals_, MedioraEvent::OnAdsDisplay, [this](const Mediora::AdContent& c) {
        Mediora::MedioraUtility::TrackingAdsShow(c);
        AdsInterstitialShowSuccess(c);
    });
    Subscribe(removals_, MedioraEvent::OnAdsDisplayFail, &Mediora::MedioraUtility::TrackingAdsShowFail);
    Subscribe(removals_, MedioraEvent::OnAdsClick, &Mediora::MedioraUtility::TrackingAdsClick);
    Subscribe(removals_, MedioraEvent::OnEarnReward,
              [this](const Mediora::AdContent& c) { MedioraEventOnOnEarnReward(c); });
    Subscribe(removals_, MedioraEvent::OnBannerChangeStatus,
              [this](bool shown) { OnBannerChangeStatus(shown); });
    SubscribeRevenue();
}

void MedioraConfig::OnDisable() {
    if (!enabled_) return;
    enabled_ = false;
    // Clearing the list afterwards lets a later OnEnable start with fresh tokens.
    for (auto& remove : removals_) remove();
    removals_.clear();
}

bool MedioraConfig::IsEnableAds() {
    // Without a player record ads count as enabled.
    return !(UserData::current && UserData::current->adsData.removedAds);
}

float MedioraConfig::InterstitialAdsIntervalTime() {
    return static_cast<float>(RemoteConfigControl::interstitialAds_Interval);
}

float MedioraConfig::BannerCollapIntervalTime() {
    return static_cast<float>(RemoteConfigControl::banner_collap_interval);
}

void MedioraConfig::SendAdjustMilestone(const std::map<int, std::string>& tokens, int count,
                                        const char* kind) {
    // A count without a token sends nothing to Adjust, but the impression stays counted.
    auto it = tokens.find(count);
    if (it == tokens.end()) {
        eng::LogWarning(std::string("MedioraConfig: no Adjust token for ") + kind + " milestone " +
                        std::to_string(count));
        return;
    }
    sdk::adjust::Adjust::TrackEvent(sdk::adjust::AdjustEvent(it->second));
}

void MedioraConfig::MedioraEventOnOnEarnReward(const Mediora::AdContent& content) {
    if (content.adFormat != FormatText(Mediora::AdFormat::Rewarded_Video)) return;
    if (!UserData::current) {
        eng::LogWarning("MedioraConfig: no player record; rewarded impression not counted");
        return;
    }
    // Raised before it is read, so the first reward gives n = 1.
    SaturatingIncrement(UserData::current->adsData.rewardedImpression);
    int n = UserData::current->adsData.rewardedImpression;
    if (n <= 5) Analytics::Tracker::LogEventML("fs_rewarded_ads_" + std::to_string(n));
    // The two ranges differ: n = 5 sends the analytics event and a token, 6 and 10 a token only, 7
    // to 9 nothing.
    if ((n >= 1 && n <= 6) || n == 10) SendAdjustMilestone(rewardedAdjustTokens, n, "rewarded");
}

void MedioraConfig::AdsInterstitialShowSuccess(const Mediora::AdContent& content) {
    if (content.adFormat != FormatText(Mediora::AdFormat::Interstitial)) return;
    if (!UserData::current) {
        eng::LogWarning("MedioraConfig: no player record; interstitial impression not counted");
        return;
    }
    SaturatingIncrement(UserData::current->adsData.interstitialImpression);
    int n = UserData::current->adsData.interstitialImpression;
    if (n <= 20) Analytics::Tracker::LogEventML("fs_forced_ads_" + std::to_string(n));
    // Counts between milestones still send the analytics event: n = 6 logs "fs_forced_ads_6"
    // without a token, n = 7 does both, and from 21 on neither happens.
    static constexpr int kMilestones[] = {1, 2, 3, 4, 5, 7, 10, 12, 14, 20};
    for (int m : kMilestones)
        if (m == n) SendAdjustMilestone(interstitialAdjustTokens, n, "interstitial");
}
