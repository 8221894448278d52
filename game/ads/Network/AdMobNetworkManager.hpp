/*
 * Declares the AdMob side of the ad package: a manager that owns up to three full-screen units, an
 * ordinary banner and a collapsible one. One class serves the three full-screen formats, told
 * apart by Kind, and one class serves both banners, told apart by a flag. Work that the units and
 * the manager post for later holds a weak life token, so destroying the owner cancels it. State
 * other than revenue delivery belongs to the main thread.
 */
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdsNetworkManager.hpp"
#include "game/ads/AdsUnit.hpp"
#include "game/ads/MedioraRevenue.hpp"

namespace sdk::admob {
// Forward declarations keep the SDK header out of every file that includes this one.
class FullScreenAd;
class BannerView;
class AdError;
}

namespace Mediora::Network::AdMob {

// One AdMob full-screen unit. Each unit keeps its own ad unit id, so two entries never share one.
class AdMobFullScreenAds : public Internal::AdsUnit {
public:
    enum class Kind { AppOpen, Interstitial, Rewarded };
    AdMobFullScreenAds(Kind kind, std::string id, std::string platform);
    ~AdMobFullScreenAds() override;

    Kind kind;
    std::string id;
    // Null while a load is running and after DestroyAd. Event handlers compare against it to
    // ignore an older ad.
    std::shared_ptr<sdk::admob::FullScreenAd> instance;
    // Set only for app-open ads, at the moment they load.
    std::chrono::system_clock::time_point appOpenAdLoadTime{};
    std::string placement;  // the placement of the request, unchanged (revenue reports)

    // The UTC clock app-open expiry is measured on (tests set it).
    static std::function<std::chrono::system_clock::time_point()> utcNow;
    static constexpr auto kAppOpenLifetime = std::chrono::hours(4);

    // Returns false when the ad cannot be shown now; true means the show was handed on, not that
    // the ad is already visible.
    bool ShowAds(Action callback, Action reward, const std::string& adsPosition);
    void DestroyAd();

protected:
    void RequestLoad() override;
    void CloseThroughController(Action continuation) override;

private:
    void OnLoaded(std::shared_ptr<sdk::admob::FullScreenAd> ad);
    void OnLoadError(const std::string& message);
    void Attach(const std::shared_ptr<sdk::admob::FullScreenAd>& ad);
    AdContent EventContent() const;
    AdFormat FormatValue() const;
};

using AdMobAppOpenAds = AdMobFullScreenAds;
using AdMobInterstitialAds = AdMobFullScreenAds;
using AdMobRewardAds = AdMobFullScreenAds;

// The anchored adaptive bottom banner, and (collapsible) the collapsible one.
class AdMobBannerAds {
public:
    AdMobBannerAds(std::string id, int priority, std::string platform, bool collapsible = false);
    ~AdMobBannerAds();
    // Callbacks capture this and the destructor destroys the view, so a copy would share a view
    // and a life token that belong to one object.
    AdMobBannerAds(const AdMobBannerAds&) = delete;
    AdMobBannerAds& operator=(const AdMobBannerAds&) = delete;

    Internal::AdsStatus adStatus = Internal::AdsStatus::NONE;
    // Counts successful loads, not seconds.
    int loadingTime = 0;
    std::string adPlatform;
    std::string AdId;
    int bannerPriority = 0;
    bool collapsible = false;
    bool showingCollap = false;
    std::shared_ptr<sdk::admob::BannerView> bannerInstance;

    bool ShowBanner(int priority);
    void HideBanner();
    // Unlike ShowBanner, returns true as soon as a view exists, even if its ad is still loading.
    bool ShowBannerCollap();
    void LoadNewBannerCollap();
    void LoadAds();
    void DestroyView();

private:
    void CreateBannerView();
    void ScheduleCreate(float delay);
    void OnLoadFailed(const std::string& message);
    // Callbacks keep only a weak_ptr to this; its value is unused. Sharing it elsewhere would let
    // callbacks run on a destroyed unit.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    // Failures since the last successful load; sets the length of the next retry delay.
    int retryAttempt_ = 0;
};
using AdMobBannerCollapAds = AdMobBannerAds;

class AdMobNetworkManager : public Internal::AdsNetworkManager {
public:
    std::string m_AdIdInterstitial, m_AdIdRewarded, m_AdIdBanner, m_AdIdBanner_Collapsible, m_AdIdOpenApp;
    std::shared_ptr<AdMobAppOpenAds> appOpenAds;
    std::shared_ptr<AdMobInterstitialAds> interstitialAds;
    std::shared_ptr<AdMobRewardAds> rewardAds;
    std::shared_ptr<AdMobBannerAds> bannerAds;
    std::shared_ptr<AdMobBannerCollapAds> bannerCollapAds;
    bool isInitialization = false;
    // True when a collapsible id was present as the banners were built.
    bool canNewCollap = false;

    // Static, so one subscription hears the revenue of every AdMob manager.
    static RevenueEvent<OnAdMobAdsRevenue> OnAdsRevenue;

    void Initialization() override;
    bool IsAdsShowing() override;
    bool ShowAppOpenAds(Action callback, const std::string& adsPosition) override;
    bool ShowInterstitialAds(Action callback, const std::string& adsPosition) override;
    bool ShowRewardsAds(Action callback, Action reward, const std::string& adsPosition) override;
    bool ShowBanner(int priority) override;
    bool ShowBannerCollap() override;
    void HideBanner() override;
    void FillGUIContent(Internal::LabelContent& labelContent, int rowIndex) override;
    void GetIDsADS(const RemoteNetWorkAds& remoteNetWorkAds) override;
    std::string GetNameNetWork() override { return "ADMOB"; }
    void OnDestroy() override;

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Mediora::Network::AdMob
