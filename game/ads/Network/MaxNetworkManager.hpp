/*
 * Declares three ad units for the MAX SDK, interstitial, rewarded and banner, and the network
 * manager that holds a shared pointer to one of each. The two full-screen units build on AdsUnit
 * through MaxBaseAds, while the banner stands alone and carries its own status and retry count.
 * Both branches subscribe to SDK events through a Listen helper that stores an undo closure for
 * each subscription. The manager's full id list, revenue figures and revenue event are static, so
 * every manager instance shares them.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "game/ads/AdsNetworkManager.hpp"
#include "game/ads/AdsUnit.hpp"
#include "game/ads/MedioraRevenue.hpp"

namespace sdk::max {
// Forward declarations are enough here because these types appear only as reference parameters,
// which keeps the SDK header out of every file that includes this one.
struct AdInfo;
struct ErrorInfo;
}

namespace Mediora::Network::Max {

// The MAX full-screen units. The placement of the last MAX show is shared by both of them.
class MaxBaseAds : public Internal::AdsUnit {
public:
    MaxBaseAds(std::string format, std::string platform) : AdsUnit(std::move(format), std::move(platform)) {}
    ~MaxBaseAds() override;
    std::string adId;                        // the id of the current load
    std::vector<std::string> adIdBidFloors;  // interstitial only
    int floor = 0;
    static std::string position;

protected:
    AdContent LoadingContent() const override;
    AdContent Content(const sdk::max::AdInfo& info, bool withPlacement) const;
    AdDisplayFailContent FailContent(const sdk::max::ErrorInfo& error, const sdk::max::AdInfo& info) const;
    // Runs `fn` on the main thread while the unit lives (SDK events come on the SDK's thread).
    void OnMain(const char* name, std::function<void()> fn);
    void Open(bool shield, std::function<void()> show);
    // Adds a handler to an SDK event and remembers how to take it off again.
    template <class Ev, class F>
    void Listen(Ev& event, F handler) {
        // The token is the only handle for removing this handler, so it is captured by value in
        // the closure stored next.
        auto token = event.Add(std::move(handler));
        // The closure keeps a reference to the event, not a copy, so the event object must still
        // exist when the closure runs.
        unsubscribe_.push_back([&event, token] { event.Remove(token); });
    }
    // Clearing this vector detaches nothing by itself; each closure has to be called first, or its
    // handler stays on the event.
    std::vector<std::function<void()>> unsubscribe_;
};

class MaxInterstitialAds : public MaxBaseAds {
public:
    MaxInterstitialAds(std::vector<std::string> ids, float timeDelay, std::string platform);
    bool ShowAds(Action callback, const std::string& adsPosition);
    bool IsBidFloor(const std::string& id) const;

protected:
    void RequestLoad() override;

private:
    void Setup(std::vector<std::string> ids);
    void Subscribe();
    void SdkLoad();
};

class MaxRewardAds : public MaxBaseAds {
public:
    MaxRewardAds(std::string id, std::string platform);
    bool ShowAds(Action callback, Action rewardAction, const std::string& adsPosition);

protected:
    void RequestLoad() override;

private:
    void Subscribe();
    void SdkLoad();
    void Reward();
};

// Not an AdsUnit, so the status, load count and retry count are plain fields here and no base
// class maintains them.
class MaxBannerAds {
public:
    MaxBannerAds(std::string id, int priority, std::string platform);
    ~MaxBannerAds();
    // A copy would carry the same undo closures and share life_, so handlers could be removed
    // twice and the life token would outlast the object it stands for.
    MaxBannerAds(const MaxBannerAds&) = delete;
    MaxBannerAds& operator=(const MaxBannerAds&) = delete;

    Internal::AdsStatus adStatus = Internal::AdsStatus::NONE;
    int loadingTime = 0;  // successful loads
    std::string adId;
    int adPriority = 0;
    std::string adPlatform;
    int retryAttempt = 0;

    bool ShowBanner(int priority);
    void HideBanner();

private:
    void InitBannerWithAmazon();
    void InitBanner();
    void OnMain(const char* name, std::function<void()> fn, float delay = -1);
    template <class Ev, class F>
    void Listen(Ev& event, F handler) {
        auto token = event.Add(std::move(handler));
        unsubscribe_.push_back([&event, token] { event.Remove(token); });
    }
    std::vector<std::function<void()>> unsubscribe_;
    // The number has no meaning; only the ownership counts. A weak pointer taken from it expires
    // with this object, as long as nobody else keeps a shared copy.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class MaxNetworkManager : public Internal::AdsNetworkManager {
public:
    std::string m_MaxSdkKey;  // empty: the SDK configuration's key
    std::vector<std::string> m_AndroidInterstitialAdUnitId;
    std::string m_AndroidRewardedAdUnitId;
    std::string m_AndroidBannerAdUnitId;
    std::shared_ptr<MaxInterstitialAds> interstitialAds;
    std::shared_ptr<MaxRewardAds> rewardAds;
    std::shared_ptr<MaxBannerAds> banner;
    bool isInitialization = false;
    bool isADSlot = false;

    static std::vector<std::string> fullIdAdInters;
    static double revenueInter;
    static double revenueBanner;
    static RevenueEvent<OnMaxAdsRevenue> OnAdsRevenue;
    static void ResetStatics();

    void Initialization() override;
    bool IsAdsShowing() override;
    bool ShowAppOpenAds(Action callback, const std::string& adsPosition) override;
    bool ShowInterstitialAds(Action callback, const std::string& adsPosition) override;
    bool ShowRewardsAds(Action callback, Action reward, const std::string& adsPosition) override;
    bool ShowBanner(int priority) override;
    bool ShowBannerCollap() override { return false; }
    void HideBanner() override;
    void FillGUIContent(Internal::LabelContent& labelContent, int rowIndex) override;
    void GetIDsADS(const RemoteNetWorkAds& remoteNetWorkAds) override;
    // Matches the "ADMAX" value that adPlatform takes in the ad-network list.
    std::string GetNameNetWork() override { return "ADMAX"; }
    std::optional<double> LastLoadedRevenue(AdFormat format) const override;
    void OnDestroy() override;

private:
    void SwapIDADS(float timeDelay);
    eng::EventToken initToken_ = 0;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Mediora::Network::Max
