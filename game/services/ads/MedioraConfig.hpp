#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "game/ads/AdContent.hpp"
#include "game/ads/AdFormat.hpp"
#include "game/ads/BaseMedioraConfig.hpp"

namespace sdk::max {
struct AdInfo;
}
namespace sdk::admob {
struct AdValue;
}

// The game's ad policy: answers the ad package from the player record and remote configuration, and
// turns the package's bus events and paid impressions into analytics, counters and attribution.
// Loaded from content/resources/MedioraConfig.json; subscribed while loaded.
class MedioraConfig : public Mediora::BaseMedioraConfig {
public:
    // Names under which MAX reports impressions AdMob served.
    std::vector<std::string> m_Network_AdMob{"Google AdMob", "Google AdMob Native", "AdMob Native", "AdMob"};
    // Attribution event tokens of the impression milestones, by count.
    std::map<int, std::string> rewardedAdjustTokens;
    std::map<int, std::string> interstitialAdjustTokens;

    MedioraConfig() = default;
    MedioraConfig(const MedioraConfig&) = delete;
    MedioraConfig& operator=(const MedioraConfig&) = delete;
    ~MedioraConfig() override;

    void FromJson(const nlohmann::json& json) override;
    void OnEnable() override;
    void OnDisable();

    bool IsEnableAds() override;
    bool IsInitializationBanner() override { return IsEnableAds(); }
    bool EnableFirebaseDebug() override { return true; }
    float InterstitialAdsIntervalTime() override;
    float GetTimeRequestInternet() override { return 15; }
    float BannerCollapIntervalTime() override;
    bool IsCanShowBanner() override { return IsEnableAds(); }
    bool CanShowBannerCollap() override { return false; }

    // Impression counters.
    void MedioraEventOnOnEarnReward(const Mediora::AdContent& content);
    void AdsInterstitialShowSuccess(const Mediora::AdContent& content);
    void OnBannerChangeStatus(bool) {}
    void BannerOnAdLoadedEvent(const std::string&, const sdk::max::AdInfo*) {}

    // Paid impressions; any thread (the work is handed to the main thread).
    void ImpressionSuccessEvent(const sdk::max::AdInfo* adInfo, const std::string& adFormat,
                                const std::string& placement, bool canPush);
    void OnAdModPaid(Mediora::AdFormat adFormat, const sdk::admob::AdValue* adValue, const std::string& id,
                     const std::string& placement);
    void ImpressionSuccessEventAdmob(const sdk::admob::AdValue* adValue, const std::string& adFormat,
                                     const std::string& adUnitId, const std::string& placement);
    void ImpressionSuccessEventZv(double revenue, const std::string& ad_unit_name,
                                  const std::string& ad_format, const std::string& ad_id,
                                  const std::string& placement, const std::string& ad_network);

    static constexpr const char* kTotalRevenueKey = "Total_Revenue";
    static constexpr const char* kTroasCacheKey = "VelmarTroasCache";
    static constexpr const char* kThresholdKey = "velmar_Threshold";

private:
    void SendAdjustMilestone(const std::map<int, std::string>& tokens, int count, const char* kind);
    void SubscribeRevenue();
    // How to take each handler off again.
    std::vector<std::function<void()>> removals_;
    bool enabled_ = false;
};
