#pragma once
#include <functional>
#include <string>

#include "game/ads/AdsNetworkManager.hpp"
#include "game/ads/AdsStatus.hpp"
#include "sdk/common/SdkHub.hpp"

namespace Mediora::Network::Amazon {

// Amazon pre-bids for MAX's first loads: each format asks once until a bid succeeds, and the
// answer goes to MAX as a local extra parameter of the ad unit.
class AmazonAdsForMax {
public:
    // Amazon's answer: the key ("amazon_ad_response" or "amazon_ad_error") and its answer object.
    using Callback = std::function<void(const std::string& key, const nlohmann::json& answer)>;

    // Build data from the SDK configuration, read by Initialization.
    static std::string AMAZON_APP_ID;
    static std::string AMAZON_BANNER_SLOT_ID;
    static std::string AMAZON_VIDEO_INTER_SLOT_ID;
    static std::string AMAZON_VIDEO_REWARDED_SLOT_ID;

    static bool needLoadInterstitialAmazonAds;
    static bool needLoadRewardAmazonAds;
    static bool needLoadBannerAmazonAds;
    static Internal::AdsStatus interstitialStatus;
    static Internal::AdsStatus rewardStatus;
    static Internal::AdsStatus bannerStatus;
    static bool canLogFirebase;

    static void Initialization();
    static void LoadAmazonInterstitial(Callback callback);
    static void LoadAmazonReward(Callback callback);
    static void LoadAmazonBanner(Callback callback);
    static void EnableLogFirebase() { canLogFirebase = true; }
    // A bid request left unanswered this long counts as failed and is dropped.
    static constexpr float kRequestTimeout = 30;
    static size_t PendingRequests();
    // Drops every unanswered request (the MAX network going away); no callback runs for them.
    static void DropRequests();
    static void FillGUIContent(Internal::LabelContent& labelContent, int rowIndex);
    // A fresh run (tests).
    static void ResetStatics();
};

}  // namespace Mediora::Network::Amazon
