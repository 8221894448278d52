/*
 * Declares the Zorvan network: two listener interfaces, a unit class that serves as either
 * interstitial or banner, and the manager that owns the units and the Java objects. A unit
 * receives show events itself and leaves load events to a separate half that it owns. Units hold a
 * plain reference back to their manager and read its activity, ids and Java objects on each call,
 * so the manager has to outlive them.
 */
#pragma once
#include <memory>
#include <string>

#include "game/ads/AdsNetworkManager.hpp"
#include "game/ads/AdsUnit.hpp"
#include "game/ads/MedioraRevenue.hpp"

namespace sdk::javabridge {
// Declared only, since shared_ptr members work with an incomplete type and the bridge header can
// stay in the .cpp file.
class JavaObject;
}

namespace Mediora::Network::Zorvan {

// What the SDK's load and show listeners forward to.
class ZorvanAdsLoadAbstract {
public:
    // Needed because the unit deletes its load half through a pointer to this base.
    virtual ~ZorvanAdsLoadAbstract() = default;
    virtual void OnAdFailedToLoad() = 0;
    virtual void OnAdLoaded(const std::string& adUnitId, const std::string& networkName, double revenue) = 0;
};

class ZorvanAdsShowAbstract {
public:
    virtual ~ZorvanAdsShowAbstract() = default;
    // These callbacks arrive on the SDK's thread, so an implementation must move any work on unit
    // state to the main thread itself.
    virtual void OnAdFailedToDisplayEvent() = 0;
    virtual void OnHiddenEvent() = 0;
    virtual void OnAdClicked() = 0;
    virtual void OnAdShowed() = 0;
    virtual void OnAdRevenuePaidEvent(const std::string& adUnitName, const std::string& adId,
                                      const std::string& networkName, double revenue) = 0;
};

// Units keep a reference to the manager, and the manager's members name the unit type, so one of
// them has to be declared ahead.
class ZorvanNetworkManager;

// One publisher ad unit: the show half (this) with its load half; the state lives here.
class ZorvanUnit : public Internal::AdsUnit, public ZorvanAdsShowAbstract {
public:
    ZorvanUnit(bool banner, int priority, ZorvanNetworkManager& network);
    ~ZorvanUnit() override;

    // Fixed at construction. It selects the Java object, the id and the revenue slot, and decides
    // whether events carry a placement.
    bool banner;
    // Compared with the priority passed to ShowBanner; the interstitial is built with -1 and never
    // reads it.
    int adPriority;
    // Load listeners hold a raw pointer to this object, so it must not be replaced while the unit
    // is alive.
    std::unique_ptr<ZorvanAdsLoadAbstract> loadHalf;

    bool ShowAds(Action callback, const std::string& adsPosition);
    bool ShowBanner(int priority);
    void HideBanner();

    void OnAdFailedToDisplayEvent() override;
    void OnHiddenEvent() override;
    void OnAdClicked() override;
    // Deliberately does nothing: the interface requires the method, and no state here depends on
    // the event.
    void OnAdShowed() override {}
    void OnAdRevenuePaidEvent(const std::string& adUnitName, const std::string& adId, const std::string& networkName,
                              double revenue) override;

protected:
    void RequestLoad() override;

private:
    // The load half calls the private Content() and reports results on the unit's behalf.
    friend class ZorvanLoadHalf;
    AdContent Content() const;
    ZorvanNetworkManager& network_;
};
using ZorvanInterstitialAds = ZorvanUnit;
using ZorvanBannerAds = ZorvanUnit;

class ZorvanNetworkManager : public Internal::AdsNetworkManager {
public:
    // Fetched once in Initialization and passed to each load and show call.
    std::shared_ptr<sdk::javabridge::JavaObject> activity;
    std::shared_ptr<sdk::javabridge::JavaObject> zorvanBannerAds;
    std::shared_ptr<sdk::javabridge::JavaObject> zorvanInterAds;
    // Kept per network, so two publisher entries never overwrite each other's ids.
    std::string idZVInter;
    std::string idZVBanner;
    // Created in Initialization if that format is in use and released in OnDestroy, so either
    // pointer can be null and callers must check it.
    std::shared_ptr<ZorvanInterstitialAds> interstitialAds;
    std::shared_ptr<ZorvanBannerAds> banner;
    bool isInitialization = false;

    static double revenueInter;
    static double revenueBanner;
    static RevenueEvent<OnZvAdsRevenue> OnAdsRevenue;
    // Java class names looked up at run time; they must match the plugin's classes exactly.
    static constexpr const char* kPluginClass = "ZVAdsPlugin";
    static constexpr const char* kInterstitialClass = "ZorvanInterstitialPluginAd";
    static constexpr const char* kBannerClass = "ZorvanBannerPluginAd";
    static void ResetStatics();

    void Initialization() override;
    bool IsAdsShowing() override;
    bool ShowAppOpenAds(Action, const std::string&) override { return false; }
    bool ShowInterstitialAds(Action callback, const std::string& adsPosition) override;
    bool ShowRewardsAds(Action, Action, const std::string&) override { return false; }
    bool ShowBanner(int priority) override;
    bool ShowBannerCollap() override { return false; }
    void HideBanner() override;
    void FillGUIContent(Internal::LabelContent& labelContent, int rowIndex) override;
    void GetIDsADS(const RemoteNetWorkAds& remoteNetWorkAds) override;
    std::string GetNameNetWork() override { return "ZVAD"; }
    std::optional<double> LastLoadedRevenue(AdFormat format) const override;
    void OnDestroy() override;
};

}  // namespace Mediora::Network::Zorvan
