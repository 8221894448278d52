/*
 * Runs the MAX network: the manager starts the SDK, then builds an interstitial, a rewarded and a
 * banner unit that load, show and retry by themselves. SDK events arrive on the SDK's thread; the
 * units repost them to the main thread through Post, which drops the work when the unit's life
 * token has expired, while revenue is raised directly where it arrives. Before a load each unit
 * may first ask Amazon for a bid and attach the answer to its ad unit. Full-screen units share one
 * static placement, and the last loaded prices and the list of interstitial ids are static too, so
 * they span managers. GetIDsADS has to precede Initialization, which uses the ids it stores.
 */
#include "game/ads/Network/MaxNetworkManager.hpp"

#include <cstdio>
#include <exception>

#include "engine/core/Application.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Color.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/MedioraEvent.hpp"
#include "game/ads/Network/AdsSdkConfig.hpp"
#include "game/ads/Network/AmazonAdsForMax.hpp"
#include "game/ads/Network/StatusCell.hpp"
#include "sdk/max/MaxSdk.hpp"

namespace Mediora::Network::Max {

using Amazon::AmazonAdsForMax;
using Internal::AdsStatus;
using sdk::max::AdInfo;
using sdk::max::ErrorInfo;
using sdk::max::MaxSdk;
using sdk::max::MaxSdkCallbacks;

// The placement of the latest accepted full-screen show, shared by interstitial and rewarded
// units. ShowAds sets it; the close, click, reward and revenue events read it later.
std::string MaxBaseAds::position;
std::vector<std::string> MaxNetworkManager::fullIdAdInters;
double MaxNetworkManager::revenueInter = 0;
double MaxNetworkManager::revenueBanner = 0;
RevenueEvent<OnMaxAdsRevenue> MaxNetworkManager::OnAdsRevenue;

void MaxNetworkManager::ResetStatics() {
    fullIdAdInters.clear();
    revenueInter = revenueBanner = 0;
    OnAdsRevenue.Clear();
    MaxBaseAds::position.clear();
}

namespace {
// The SDK answers on its thread; the units act on the main thread, and only while they live.
void Post(const char* name, std::weak_ptr<int> life, std::function<void()> fn, float delay = -1) {
    MainThreadAction action(name, [life, fn = std::move(fn)] {
        if (life.lock()) fn();
    });
    // A delay of 0 or more goes through the timed queue. The default of -1 picks the overload that
    // runs on the next drain, ahead of delayed entries.
    if (delay >= 0) MainThreadDispatcher::RunOnMainThread(std::move(action), delay);
    else MainThreadDispatcher::RunOnMainThread(std::move(action));
}
float OfflineDelay() { return MDRController::GetTimeRequestInternet(); }
}  // namespace

// ---------------------------------------------------------------- full-screen base

MaxBaseAds::~MaxBaseAds() {
    // Without a current runtime the handlers are not unsubscribed. Those left behind test the life
    // token before they touch the unit.
    if (!eng::Runtime::CurrentOrNull()) return;
    for (auto& off : unsubscribe_) off();
}

AdContent MaxBaseAds::LoadingContent() const {
    AdContent c = AdsUnit::LoadingContent();
    c.adUnitId = adId;
    return c;
}

// The source is the network that filled the ad, while the unit name is MAX's own id. Load events
// leave the placement out, since nothing has been shown yet and the shared position belongs to an
// earlier show.
AdContent MaxBaseAds::Content(const AdInfo& info, bool withPlacement) const {
    AdContent c;
    c.adFormat = adFormat;
    c.adPlatform = adPlatform;
    c.adSource = info.networkName;
    c.adUnitName = info.adUnitIdentifier;
    if (withPlacement) c.placement = position;
    return c;
}

AdDisplayFailContent MaxBaseAds::FailContent(const ErrorInfo& error, const AdInfo& info) const {
    AdDisplayFailContent c;
    c.adFormat = adFormat;
    c.adPlatform = adPlatform;
    c.adSource = info.networkName;
    c.adUnitName = info.adUnitIdentifier;
    c.mediationErrorInfo = error.mediatedNetworkErrorMessage;
    c.networkErrorInfo = error.message;
    c.placement = position;
    return c;
}

void MaxBaseAds::OnMain(const char* name, std::function<void()> fn) { Post(name, LifeToken(), std::move(fn)); }

// With a controller the show call goes through its dispatcher and may run later, so show must own
// what it uses. With no controller it runs at once, without a shield.
void MaxBaseAds::Open(bool shield, std::function<void()> show) {
    auto* controller = MDRController::instance;
    if (!controller) return show();
    if (shield) controller->OpenAds(std::move(show));
    else controller->OpenAdsNoShield(std::move(show));
}

// ---------------------------------------------------------------- interstitial

MaxInterstitialAds::MaxInterstitialAds(std::vector<std::string> ids, float timeDelay, std::string platform)
    : MaxBaseAds("Interstitial", std::move(platform)) {
    // Subscribing and loading both wait for timeDelay. If the unit is destroyed before then, Setup
    // does not run at all.
    Post("SetupInterstitial", LifeToken(), [this, ids = std::move(ids)] { Setup(ids); }, timeDelay);
}

// Ids are tried in list order, starting with the first. An empty list leaves adId empty, and
// IsBidFloor then matches nothing.
void MaxInterstitialAds::Setup(std::vector<std::string> ids) {
    adStatus = AdsStatus::NONE;
    adIdBidFloors = std::move(ids);
    floor = 0;
    adId = adIdBidFloors.empty() ? "" : adIdBidFloors.front();
    Subscribe();
    DelayLoadAds(1);
}

// Interstitial events are global to the SDK, so this decides whether an event is ours. It accepts
// any id of the list, not just the current adId.
bool MaxInterstitialAds::IsBidFloor(const std::string& id) const {
    return std::find(adIdBidFloors.begin(), adIdBidFloors.end(), id) != adIdBidFloors.end();
}

void MaxInterstitialAds::Subscribe() {
    auto& e = MaxSdkCallbacks::Interstitial();
    std::weak_ptr<int> life = LifeToken();
    Listen(e.OnAdLoadedEvent, [this, life](std::string id, AdInfo info) {
        if (!life.lock()) return;
        OnMain("InterstitialLoaded", [this, id, info] {
            // The price is stored before the id check, so an INTER load of another unit updates it
            // as well.
            if (info.adFormat == "INTER") MaxNetworkManager::revenueInter = info.revenue;
            if (!IsBidFloor(id)) return;
            // The next RequestLoad starts again from the first id. adId is left alone here,
            // because it still names the ad that ShowAds has to present.
            floor = 0;
            AdContent c = Content(info, false);
            OnLoadSuccess(c);
        });
    });
    Listen(e.OnAdLoadFailedEvent, [this, life](std::string id, ErrorInfo error) {
        if (!life.lock()) return;
        OnMain("InterstitialLoadFailed", [this, id, error] {
            if (!IsBidFloor(id)) return;
            adStatus = AdsStatus::LOAD_FAILED;
            // Walks down the id list before backing off. With three ids, the first failure moves
            // floor to 1 and the second to 2, each retried after 0.2; the third would make it 3,
            // so floor returns to 0, retryAttempt grows by one and RetryDelay sets the wait. With
            // a single id, every failure goes straight to the backoff.
            float wait;
            if (adIdBidFloors.size() <= 1) {
                ++retryAttempt;
                wait = RetryDelay(retryAttempt);
            } else if (++floor >= static_cast<int>(adIdBidFloors.size())) {
                floor = 0;
                ++retryAttempt;
                wait = RetryDelay(retryAttempt);
            } else {
                wait = 0.2f;  // the next, lower floor
            }
            DelayLoadAds(wait);
            MedioraEvent::OnAdsFailToLoad.Invoke(
                AdErrorContent{adFormat, adPlatform, error.mediatedNetworkErrorMessage, error.message});
        });
    });
    Listen(e.OnAdDisplayFailedEvent, [this, life](std::string id, ErrorInfo error, AdInfo info) {
        if (!life.lock()) return;
        OnMain("InterstitialDisplayFailed", [this, id, error, info] {
            if (IsBidFloor(id)) OnAdDisplayFailed(1, FailContent(error, info));
        });
    });
    Listen(e.OnAdHiddenEvent, [this, life](std::string id, AdInfo info) {
        if (!life.lock()) return;
        OnMain("InterstitialHidden", [this, id, info] {
            if (IsBidFloor(id)) OnAdClosed(1, Content(info, true));
        });
    });
    Listen(e.OnAdClickedEvent, [this, life](std::string id, AdInfo info) {
        if (!life.lock()) return;
        OnMain("InterstitialClicked", [this, id, info] {
            if (IsBidFloor(id)) MedioraEvent::OnAdsClick.Invoke(Content(info, true));
        });
    });
    Listen(e.OnAdRevenuePaidEvent, [this, life](std::string id, AdInfo info) {
        if (!life.lock()) return;
        // Reported where the SDK delivers it.
        MaxNetworkManager::OnAdsRevenue.Invoke(&info, std::string("Interstitial"), position, IsBidFloor(id));
    });
}

void MaxInterstitialAds::RequestLoad() {
    // Guards the index below, for instance if the list is shorter than the floor reached earlier.
    if (floor < 0 || floor >= static_cast<int>(adIdBidFloors.size())) floor = 0;
    adId = adIdBidFloors.empty() ? "" : adIdBidFloors[floor];
    // Once one interstitial bid has succeeded, loads skip Amazon and go directly to MAX.
    if (!AmazonAdsForMax::needLoadInterstitialAmazonAds) return SdkLoad();
    std::weak_ptr<int> life = LifeToken();
    std::string id = adId;
    try {
        // The MAX load is held back until Amazon answers, fails or times out, at most about
        // kRequestTimeout seconds. The answer is attached before SdkLoad so that this load can use
        // it, and a failure is attached the same way under its error key.
        AmazonAdsForMax::LoadAmazonInterstitial([this, life, id](const std::string& key, const nlohmann::json& answer) {
            if (!life.lock()) return;
            MaxSdk::SetInterstitialLocalExtraParameter(id, key, answer);
            SdkLoad();
        });
    } catch (...) {
        // If the bid request throws, MAX still loads, just without a bid.
        SdkLoad();
    }
}

void MaxInterstitialAds::SdkLoad() { MaxSdk::LoadInterstitial(adId); }

bool MaxInterstitialAds::ShowAds(Action callback, const std::string& adsPosition) {
    if (!BeginShow(std::move(callback), nullptr, adsPosition)) return false;
    // Set only after BeginShow has accepted, so a refused request cannot change the placement
    // reported for an ad that is already on screen.
    MaxBaseAds::position = adsPosition;
    // The id is copied because the show call may run on a later frame, when adId could have moved
    // to another floor.
    std::string id = adId;
    Open(true, [id, adsPosition] { MaxSdk::ShowInterstitial(id, adsPosition); });
    return true;
}

// ---------------------------------------------------------------- rewarded

MaxRewardAds::MaxRewardAds(std::string id, std::string platform) : MaxBaseAds("Rewarded_Video", std::move(platform)) {
    adId = std::move(id);
    Subscribe();
    DelayLoadAds(1);
}

void MaxRewardAds::Subscribe() {
    auto& e = MaxSdkCallbacks::Rewarded();
    // The token is tested first in the check below, and adId is read only while the unit lives.
    std::weak_ptr<int> life = LifeToken();
    // The SDK's events are global for every rewarded unit: each unit acts only on its own id.
    auto mine = [this, life](const std::string& id) { return life.lock() && id == adId; };
    Listen(e.OnAdLoadedEvent, [this, mine](std::string id, AdInfo info) {
        if (!mine(id)) return;
        OnMain("RewardedLoaded", [this, info] { OnLoadSuccess(Content(info, false)); });
    });
    Listen(e.OnAdLoadFailedEvent, [this, mine](std::string id, ErrorInfo error) {
        if (!mine(id)) return;
        OnMain("RewardedLoadFailed", [this, error] {
            OnLoadFailed(AdErrorContent{adFormat, adPlatform, error.mediatedNetworkErrorMessage, error.message});
        });
    });
    Listen(e.OnAdDisplayFailedEvent, [this, mine](std::string id, ErrorInfo error, AdInfo info) {
        if (!mine(id)) return;
        OnMain("RewardedDisplayFailed", [this, error, info] { OnAdDisplayFailed(1, FailContent(error, info)); });
    });
    Listen(e.OnAdHiddenEvent, [this, mine](std::string id, AdInfo info) {
        if (!mine(id)) return;
        OnMain("RewardedHidden", [this, info] { OnAdClosed(1, Content(info, true)); });
    });
    Listen(e.OnAdClickedEvent, [this, mine](std::string id, AdInfo info) {
        if (!mine(id)) return;
        OnMain("RewardedClicked", [this, info] { MedioraEvent::OnAdsClick.Invoke(Content(info, true)); });
    });
    Listen(e.OnAdReceivedRewardEvent, [this, mine](std::string id, sdk::max::Reward, AdInfo) {
        if (!mine(id)) return;
        // The reward waits 0.05 seconds, while a close event is posted for the next drain. A close
        // that arrives within that time is therefore handled before the reward.
        Post("Reward", LifeToken(), [this] { Reward(); }, 0.05f);
    });
    Listen(e.OnAdRevenuePaidEvent, [mine](std::string id, AdInfo info) {
        if (!mine(id)) return;
        MaxNetworkManager::OnAdsRevenue.Invoke(&info, std::string("Rewarded_Video"), position, true);
    });
}

// The content is filled from the unit's own fields, because the reward handler does not keep the
// SDK's AdInfo. Source and unit name therefore stay unset.
void MaxRewardAds::Reward() {
    AdContent c;
    c.adFormat = "Rewarded_Video";
    c.adPlatform = adPlatform;
    c.placement = position;
    OnRewardEarned(c);
}

// Follows the interstitial's path, bid first and then load, but with its own need-load flag: a
// successful interstitial bid does not stop the rewarded one.
void MaxRewardAds::RequestLoad() {
    if (!AmazonAdsForMax::needLoadRewardAmazonAds) return SdkLoad();
    std::weak_ptr<int> life = LifeToken();
    std::string id = adId;
    try {
        AmazonAdsForMax::LoadAmazonReward([this, life, id](const std::string& key, const nlohmann::json& answer) {
            if (!life.lock()) return;
            MaxSdk::SetRewardedAdLocalExtraParameter(id, key, answer);
            SdkLoad();
        });
    } catch (...) {
        SdkLoad();
    }
}

void MaxRewardAds::SdkLoad() { MaxSdk::LoadRewardedAd(adId); }

bool MaxRewardAds::ShowAds(Action callback, Action rewardAction, const std::string& adsPosition) {
    if (!BeginShow(std::move(callback), std::move(rewardAction), adsPosition)) return false;
    MaxBaseAds::position = adsPosition;
    std::string id = adId;
    // Rewarded ads open without the loading shield, whereas interstitials ask for it.
    Open(false, [id, adsPosition] { MaxSdk::ShowRewardedAd(id, adsPosition); });
    return true;
}

// ---------------------------------------------------------------- banner

MaxBannerAds::MaxBannerAds(std::string id, int priority, std::string platform)
    : adId(std::move(id)), adPriority(priority), adPlatform(std::move(platform)) {
    auto& e = MaxSdkCallbacks::Banner();
    std::weak_ptr<int> life = life_;
    auto mine = [this, life](const std::string& id) { return life.lock() && id == adId; };
    Listen(e.OnAdLoadedEvent, [this, mine](std::string id, AdInfo info) {
        if (!mine(id)) return;
        OnMain("BannerLoaded", [this, info] {
            MaxNetworkManager::revenueBanner = info.revenue;
            adStatus = AdsStatus::READY;
            ++loadingTime;
            AdContent c{"Banner", adPlatform, info.networkName, info.adUnitIdentifier, std::nullopt, std::nullopt};
            MedioraEvent::OnAdsLoaded.Invoke(c);
            // A banner has no close event here, so a successful load is reported both as loaded
            // and as displayed.
            MedioraEvent::OnAdsDisplay.Invoke(c);
        });
    });
    Listen(e.OnAdLoadFailedEvent, [this, mine](std::string id, ErrorInfo error) {
        if (!mine(id)) return;
        OnMain("BannerLoadFailed", [this, error] {
            adStatus = AdsStatus::LOAD_FAILED;
            MedioraEvent::OnAdsFailToLoad.Invoke(
                AdErrorContent{"Banner", adPlatform, error.mediatedNetworkErrorMessage, error.message});
            AdDisplayFailContent f;
            f.adFormat = "Banner";
            f.adPlatform = adPlatform;
            f.mediationErrorInfo = error.mediatedNetworkErrorMessage;
            f.networkErrorInfo = error.message;
            MedioraEvent::OnAdsDisplayFail.Invoke(f);
            ++retryAttempt;
            // LOAD_FAILED is what handlers see while the failure events are raised; WAIT_LOADING
            // follows once they have returned and a retry is about to be scheduled.
            adStatus = AdsStatus::WAIT_LOADING;
            OnMain("InitBanner", [this] {
                // Skips the retry if something else has already put the banner back into LOADING,
                // so the view is not created a second time for one failure.
                if (adStatus != AdsStatus::LOADING) InitBanner();
            }, Internal::AdsUnit::RetryDelay(retryAttempt));
        });
    });
    Listen(e.OnAdClickedEvent, [this, mine](std::string id, AdInfo info) {
        if (!mine(id)) return;
        OnMain("BannerClicked", [this, info] {
            if (MDRController::instance) MDRController::instance->ignoreAdsReturn = true;
            MedioraEvent::OnAdsClick.Invoke(
                AdContent{"Banner", adPlatform, info.networkName, info.adUnitIdentifier, std::nullopt, std::nullopt});
        });
    });
    Listen(e.OnAdRevenuePaidEvent, [mine](std::string id, AdInfo info) {
        if (!mine(id)) return;
        // The placement is the fixed word "banner", since the shared position describes
        // full-screen ads.
        MaxNetworkManager::OnAdsRevenue.Invoke(&info, std::string("Banner"), std::string("banner"), true);
    });
    OnMain("InitBannerWithAmazon", [this] { InitBannerWithAmazon(); }, 2);
}

MaxBannerAds::~MaxBannerAds() {
    if (!eng::Runtime::CurrentOrNull()) return;
    for (auto& off : unsubscribe_) off();
}

void MaxBannerAds::OnMain(const char* name, std::function<void()> fn, float delay) {
    Post(name, life_, std::move(fn), delay);
}

void MaxBannerAds::InitBannerWithAmazon() {
    auto* config = MDRController::instance ? MDRController::instance->baseConfig : nullptr;
    // When the policy switches banners off, the method ends without scheduling another try. A
    // missing controller or config does not block the banner.
    if (config && !config->IsInitializationBanner()) return;
    if (!eng::Application::internetReachable()) {
        adStatus = AdsStatus::LOAD_FAILED;
        // Offline, the method posts itself again after the controller's internet delay and repeats
        // until there is a connection, asking Amazon for nothing meanwhile.
        OnMain("InitBannerWithAmazon", [this] { InitBannerWithAmazon(); }, OfflineDelay());
        return;
    }
    if (!AmazonAdsForMax::needLoadBannerAmazonAds) return InitBanner();
    std::weak_ptr<int> life = life_;
    try {
        AmazonAdsForMax::LoadAmazonBanner([this, life](const std::string& key, const nlohmann::json& answer) {
            if (!life.lock()) return;
            MaxSdk::SetBannerLocalExtraParameter(adId, key, answer);
            InitBanner();
        });
    } catch (...) {
        InitBanner();
    }
}

// Reached directly, after an Amazon answer, or from a retry, so it may run several times for one
// id. The view is created first, because the settings that follow address it by that id.
void MaxBannerAds::InitBanner() {
    MaxSdk::CreateBanner(adId, sdk::max::BannerPosition::BottomCenter);
    MaxSdk::SetBannerExtraParameter(adId, "adaptive_banner", "true");
    MaxSdk::SetBannerBackgroundColor(adId, eng::Color(0, 0, 0, 0));
    MaxSdk::StartBannerAutoRefresh(adId);
    adStatus = AdsStatus::LOADING;
    // Banners of another priority are created and refreshed too, but they neither show themselves
    // nor raise OnLoadingAds.
    if (adPriority != 0) return;
    // Only a banner the game asked to see shows itself; the loading screen may have hidden banners.
    if (MDRController::instance && MDRController::instance->tempShowBanner) MDRController::ShowBanner(0);
    AdContent c;
    c.adFormat = "Banner";
    c.adPlatform = adPlatform;
    c.adUnitId = adId;
    MedioraEvent::OnLoadingAds.Invoke(c);
}

bool MaxBannerAds::ShowBanner(int priority) {
    // A request for another priority hides this banner. For example, ShowBanner(0) on a banner of
    // priority 1 hides it and returns false, so two priorities are not visible together on this
    // network.
    if (priority != adPriority) {
        MaxSdk::HideBanner(adId);
        return false;
    }
    // The view shows once it has an ad; the game hears "shown" only when it has one now.
    MaxSdk::ShowBanner(adId);
    return adStatus == AdsStatus::READY;
}

void MaxBannerAds::HideBanner() { MaxSdk::HideBanner(adId); }

// ---------------------------------------------------------------- network

void MaxNetworkManager::GetIDsADS(const RemoteNetWorkAds& entry) {
    adPlatform = "ADMAX";
    isADSlot = entry.isADLot;
    if (entry.useInter && !entry.idAdsInter.empty()) {
        m_AndroidInterstitialAdUnitId = entry.idAdsInter;
        // Two or more ids mean a bid-floor list. They are appended to a static list, so ids from
        // several managers add up there.
        if (entry.idAdsInter.size() >= 2)
            fullIdAdInters.insert(fullIdAdInters.end(), entry.idAdsInter.begin(), entry.idAdsInter.end());
    }
    if (entry.useReward) m_AndroidRewardedAdUnitId = entry.idAdsReward;
    if (entry.useBanner) {
        bannerPriority = entry.prorityBanner;
        m_AndroidBannerAdUnitId = entry.idBanner;
    }
}

void MaxNetworkManager::Initialization() {
    if (isInitialization) return;
    isInitialization = true;
    AmazonAdsForMax::Initialization();
    // An ad-slot manager does not start the MAX SDK itself. It builds its units right away, with
    // the interstitial's setup put off for 5 seconds.
    if (isADSlot) {
        SwapIDADS(5);
        return;
    }
    // Ids "a" and "b" give "a,b". The parameter is set before InitializeSdk so that it is in place
    // when the SDK starts.
    if (fullIdAdInters.size() >= 2) {
        std::string joined;
        for (auto& id : fullIdAdInters) joined += (joined.empty() ? "" : ",") + id;
        MaxSdk::SetExtraParameter("disable_b2b_ad_unit_ids", joined);
    }
    std::weak_ptr<int> life = life_;
    // Added before InitializeSdk is called, so the initialized event cannot be missed. The units
    // are built from a posted action, because the event may arrive on another thread.
    initToken_ = MaxSdkCallbacks::OnSdkInitializedEvent().Add([this, life](sdk::max::SdkConfiguration) {
        Post("MaxSdkInitialized", life, [this] {
            SwapIDADS(1);
            // Turns off MAX's own retries for these ids, leaving the unit's failure handler to
            // choose the next floor. The interstitial's setup comes a second later, so the setting
            // precedes its first load.
            if (fullIdAdInters.size() >= 2)
                for (auto& id : fullIdAdInters) MaxSdk::SetInterstitialExtraParameter(id, "disable_auto_retries", "true");
        });
    });
    // A key set on the manager wins; otherwise the one from the SDK configuration is used.
    MaxSdk::SetSdkKey(m_MaxSdkKey.empty() ? AdsSdkConfig::Get().maxSdkKey : m_MaxSdkKey);
    MaxSdk::InitializeSdk();
}

// Existing units are kept, so a repeated call adds only what is missing. timeDelay affects the
// interstitial alone, and a negative bannerPriority means no banner.
void MaxNetworkManager::SwapIDADS(float timeDelay) {
    if (useInterstitialAds && !interstitialAds)
        interstitialAds = std::make_shared<MaxInterstitialAds>(m_AndroidInterstitialAdUnitId, timeDelay, adPlatform);
    if (useRewardsAds && !rewardAds) rewardAds = std::make_shared<MaxRewardAds>(m_AndroidRewardedAdUnitId, adPlatform);
    if (bannerPriority >= 0 && !banner)
        banner = std::make_shared<MaxBannerAds>(m_AndroidBannerAdUnitId, bannerPriority, adPlatform);
}

void MaxNetworkManager::OnDestroy() {
    if (initToken_) MaxSdkCallbacks::OnSdkInitializedEvent().Remove(initToken_);
    // The pending Amazon requests are static, so this drops them for every unit. Doing it before
    // the resets means that no bid callback is left waiting for a destroyed unit.
    AmazonAdsForMax::DropRequests();
    interstitialAds.reset();
    rewardAds.reset();
    banner.reset();
}

bool MaxNetworkManager::IsAdsShowing() {
    return (interstitialAds && interstitialAds->adStatus == AdsStatus::SHOWING) ||
           (rewardAds && rewardAds->adStatus == AdsStatus::SHOWING);
}

// App-open requests are served by the interstitial unit, so the ad's own events carry the format
// "Interstitial". "Open_Ad" appears only in the Tracking call made when the unit refuses; without
// a unit nothing is tracked.
bool MaxNetworkManager::ShowAppOpenAds(Action callback, const std::string& adsPosition) {
    if (!interstitialAds) return false;
    if (interstitialAds->ShowAds(std::move(callback), adsPosition)) return true;
    Tracking("Open_Ad", adsPosition);
    return false;
}

bool MaxNetworkManager::ShowInterstitialAds(Action callback, const std::string& adsPosition) {
    if (!interstitialAds) return false;
    if (interstitialAds->ShowAds(std::move(callback), adsPosition)) return true;
    Tracking("Interstitial", adsPosition);
    return false;
}

bool MaxNetworkManager::ShowRewardsAds(Action callback, Action reward, const std::string& adsPosition) {
    if (!rewardAds) return false;
    if (rewardAds->ShowAds(std::move(callback), std::move(reward), adsPosition)) return true;
    Tracking("Rewarded_Video", adsPosition);
    return false;
}

bool MaxNetworkManager::ShowBanner(int priority) { return banner && banner->ShowBanner(priority); }

void MaxNetworkManager::HideBanner() {
    if (banner) banner->HideBanner();
}

// Banner and interstitial give the last loaded price, which is 0 until a load has reported one.
// Other formats, rewarded included, give no value.
std::optional<double> MaxNetworkManager::LastLoadedRevenue(AdFormat format) const {
    if (format == AdFormat::Banner) return revenueBanner;
    if (format == AdFormat::Interstitial) return revenueInter;
    return std::nullopt;
}

void MaxNetworkManager::FillGUIContent(Internal::LabelContent& labelContent, int rowIndex) {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(labelContent.size())) return;
    auto& row = labelContent[rowIndex];
    // Clears the whole row first, so the cell of an absent unit stays blank instead of keeping old
    // text.
    row.assign(5, "");
    row[0] = adPlatform;
    // The interstitial cell also shows the current id, because that changes as the unit moves
    // through its floors.
    if (interstitialAds) row[2] = interstitialAds->adId + "\n" + StatusCell(interstitialAds->adStatus, interstitialAds->loadingTime);
    if (rewardAds) row[3] = StatusCell(rewardAds->adStatus, rewardAds->loadingTime);
    if (banner) row[4] = StatusCell(banner->adStatus, banner->loadingTime);
}

}  // namespace Mediora::Network::Max
