/*
 * Connects the AdMob client to the package's event bus, controller and status table. GetIDsADS
 * must run before Initialization, which starts the client once and then builds the enabled units
 * on the main thread; each unit begins or schedules its own load when constructed. A full-screen
 * show goes from manager to unit to controller to the SDK ad, and its outcome returns through
 * handlers attached when the ad loaded. Those callbacks are moved to the main thread and dropped
 * if their owner has died; paid impressions are instead raised on the thread that delivers them.
 */
#include "game/ads/Network/AdMobNetworkManager.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemLanguage.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/MedioraEvent.hpp"
#include "game/ads/Network/StatusCell.hpp"
#include "sdk/admob/MobileAds.hpp"

namespace Mediora::Network::AdMob {

using Internal::AdsStatus;
using namespace sdk::admob;

RevenueEvent<OnAdMobAdsRevenue> AdMobNetworkManager::OnAdsRevenue;
std::function<std::chrono::system_clock::time_point()> AdMobFullScreenAds::utcNow = [] {
    return std::chrono::system_clock::now();
};

namespace {
// Work for the main thread through the client's executor, while its owner lives.
void InUpdate(std::weak_ptr<int> life, std::function<void()> fn) {
    // The token is tested when the work runs, not when it is posted. fn usually holds a raw this,
    // so an owner destroyed between the two must stop the call here.
    MobileAdsEventExecutor::ExecuteInUpdate([life, fn = std::move(fn)] {
        if (life.lock()) fn();
    });
}
// Load results are handled where the client delivers them when that is the main thread (the consent
// check switches the client there); otherwise they are moved there, as the bus is main-thread only.
void WhereSafe(std::weak_ptr<int> life, std::function<void()> fn) {
    if (MainThreadDispatcher::IsMainThread()) {
        if (life.lock()) fn();
        return;
    }
    InUpdate(std::move(life), std::move(fn));
}
// A posted delay is not cancelled when its reason goes away, so fn has to check the state again
// when it runs. LoadAds of a banner does this with its guard on the view and status.
void Delayed(const char* name, std::weak_ptr<int> life, std::function<void()> fn, float delay) {
    MainThreadDispatcher::RunOnMainThread(MainThreadAction(name,
                                                           [life, fn = std::move(fn)] {
                                                               if (life.lock()) fn();
                                                           }),
                                          delay);
}
bool Russian() { return eng::SystemLanguage::Get() == "Russian"; }
const char* FormatText(AdMobFullScreenAds::Kind k) {
    return k == AdMobFullScreenAds::Kind::AppOpen ? "Open_Ad"
           : k == AdMobFullScreenAds::Kind::Rewarded ? "Rewarded_Video"
                                                     : "Interstitial";
}
}  // namespace

// ---------------------------------------------------------------- full-screen units

AdMobFullScreenAds::AdMobFullScreenAds(Kind k, std::string adId, std::string platform)
    : AdsUnit(FormatText(k), std::move(platform)), kind(k), id(std::move(adId)) {
    // kind and id are already set when this body runs, so the load started here can use them.
    adStatus = AdsStatus::NONE;
    LoadAds();
}

AdMobFullScreenAds::~AdMobFullScreenAds() {
    if (instance) instance->Destroy();
}

void AdMobFullScreenAds::CloseThroughController(Action continuation) {
    // AdMob closes without the shielded close path: the interval restarts and the shield goes at once.
    auto* controller = MDRController::instance;
    // The controller goes first, so its interval restarts before the game's continuation can ask
    // for another ad. An exception from either is dropped inside the wrapper.
    Internal::RunDroppingExceptions(
        [&] {
            if (controller) controller->HideAdsAction();
            if (continuation) continuation();
        },
        "ad close");
}

// After this, instance is null, so events still queued from the old ad fail the test in Attach and
// do nothing.
void AdMobFullScreenAds::DestroyAd() {
    if (instance) instance->Destroy();
    instance.reset();
}

AdFormat AdMobFullScreenAds::FormatValue() const {
    return kind == Kind::AppOpen ? AdFormat::Open_Ad : kind == Kind::Rewarded ? AdFormat::Rewarded_Video
                                                                              : AdFormat::Interstitial;
}

AdContent AdMobFullScreenAds::EventContent() const {
    AdContent c;
    c.adFormat = adFormat;
    c.adPlatform = adPlatform;
    // Events carry a suffixed placement: position "return_game" becomes
    // "return_game_openads_admob" for an app-open ad and "return_game_admob" for a rewarded one,
    // while an interstitial keeps the plain text. Revenue reports use the placement field without
    // a suffix.
    c.placement = kind == Kind::AppOpen ? position + "_openads_admob" : kind == Kind::Rewarded ? position + "_admob"
                                                                                              : position;
    return c;
}

void AdMobFullScreenAds::RequestLoad() {
    // The previous ad is released before the new request, so a unit holds at most one ad and has
    // none while loading.
    DestroyAd();
    std::weak_ptr<int> life = LifeToken();
    // One handler serves the three ad types, since each typed pointer converts to the base
    // FullScreenAd. A missing ad counts as a failure even when the client gives no error, so
    // OnLoaded receives a non-null ad.
    auto result = [this, life](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error) {
        WhereSafe(life, [this, ad, error] {
            if (error || !ad) OnLoadError(error ? error->GetMessage() : "No ad returned");
            else OnLoaded(ad);
        });
    };
    AdRequest request;
    switch (kind) {
        case Kind::AppOpen:
            AppOpenAd::Load(id, request, [result](std::shared_ptr<AppOpenAd> a, std::optional<LoadAdError> e) { result(a, e); });
            break;
        case Kind::Interstitial:
            InterstitialAd::Load(id, request,
                                 [result](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError> e) { result(a, e); });
            break;
        case Kind::Rewarded:
            RewardedAd::Load(id, request, [result](std::shared_ptr<RewardedAd> a, std::optional<LoadAdError> e) { result(a, e); });
            break;
    }
}

void AdMobFullScreenAds::OnLoadError(const std::string& message) {
    AdErrorContent e;
    e.adFormat = adFormat;
    e.adPlatform = adPlatform;
    e.networkErrorInfo = message;
    OnLoadFailed(e);
}

void AdMobFullScreenAds::OnLoaded(std::shared_ptr<FullScreenAd> ad) {
    instance = ad;
    // Handlers are attached after instance is set and before success is reported, so a show
    // triggered by the loaded event already has its close and failure handlers in place.
    Attach(ad);
    if (kind == Kind::AppOpen) appOpenAdLoadTime = utcNow();
    OnLoadSuccess(AdContent{adFormat, adPlatform, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
}

void AdMobFullScreenAds::Attach(const std::shared_ptr<FullScreenAd>& ad) {
    std::weak_ptr<int> life = LifeToken();
    // The handlers live inside the ad, so holding it by shared_ptr here would form a cycle and
    // keep it alive for good. The weak pointer also lets current() tell this ad from a later one:
    // if ad A was replaced by B, a late close from A is ignored and does not end B's show.
    std::weak_ptr<FullScreenAd> weakAd = ad;
    auto current = [this, weakAd] { return instance && instance == weakAd.lock(); };
    ad->OnAdFullScreenContentClosed.Add([this, life, current] {
        InUpdate(life, [this, current] {
            if (current()) OnAdClosed(0, EventContent());
        });
    });
    ad->OnAdFullScreenContentFailed.Add([this, life, current](AdError error) {
        InUpdate(life, [this, current, error] {
            if (!current()) return;
            AdContent c = EventContent();
            AdDisplayFailContent f;
            f.adFormat = c.adFormat;
            f.adPlatform = c.adPlatform;
            f.networkErrorInfo = error.GetMessage();
            f.placement = c.placement;
            OnAdDisplayFailed(0, f);
        });
    });
    ad->OnAdClicked.Add([this, life, current] {
        InUpdate(life, [this, current] {
            if (current()) MedioraEvent::OnAdsClick.Invoke(EventContent());
        });
    });
    // Revenue is reported at once on the delivering thread. value is local to this call, so a
    // handler that needs it later must copy what the pointer refers to.
    ad->OnAdPaid.Add([this, life](AdValue value) {
        if (!life.lock()) return;
        AdMobNetworkManager::OnAdsRevenue.Invoke(FormatValue(), &value, id, placement);
    });
}

bool AdMobFullScreenAds::ShowAds(Action callback, Action reward, const std::string& adsPosition) {
    // The age test includes the limit: an ad loaded at 08:00 still shows at 11:59 but is replaced
    // at 12:00. In that case the caller gets false and neither callback nor reward is kept.
    if (kind == Kind::AppOpen && adStatus == AdsStatus::READY && utcNow() - appOpenAdLoadTime >= kAppOpenLifetime) {
        // An app-open ad expires four hours after it loaded.
        adStatus = AdsStatus::NONE;
        LoadAds();
        return false;
    }
    if (!BeginShow(std::move(callback), std::move(reward), adsPosition)) return false;
    // Stored only once the show is accepted, so a refused request does not overwrite the placement
    // that the current ad's revenue is reported under.
    placement = adsPosition;
    // The controller may run the show later than this call, so the closure takes the ad weakly and
    // does nothing if it has been released by then.
    std::weak_ptr<FullScreenAd> weakAd = instance;
    std::weak_ptr<int> life = LifeToken();
    Kind k = kind;
    auto show = [this, weakAd, life, k] {
        auto ad = weakAd.lock();
        if (!ad) return;
        // The static casts rely on kind: RequestLoad picks the SDK class from the same field, so
        // an instance has the type its kind names.
        if (k != Kind::Rewarded) {
            if (k == Kind::AppOpen) std::static_pointer_cast<AppOpenAd>(ad)->Show();
            else std::static_pointer_cast<InterstitialAd>(ad)->Show();
            return;
        }
        // The reward arrives through its own callback, apart from the close event, and is moved to
        // the main thread before OnRewardEarned runs.
        std::static_pointer_cast<RewardedAd>(ad)->Show([this, life](Reward) {
            InUpdate(life, [this] {
                AdContent c;
                c.adFormat = "Rewarded_Video";
                c.adPlatform = adPlatform;
                c.placement = position + "_admob";
                OnRewardEarned(c);
            });
        });
    };
    auto* controller = MDRController::instance;
    // Interstitials go through OpenAds, and so does an app-open ad at "return_game". An app-open
    // ad at another position, and a rewarded ad at every position, use OpenAdsNoShield. With no
    // controller the ad shows directly.
    bool shield = kind == Kind::Interstitial || (kind == Kind::AppOpen && adsPosition == "return_game");
    if (!controller) show();
    else if (shield) controller->OpenAds(show);
    else controller->OpenAdsNoShield(show);
    return true;
}

// ---------------------------------------------------------------- banners

AdMobBannerAds::AdMobBannerAds(std::string id, int priority, std::string platform, bool isCollapsible)
    : adPlatform(std::move(platform)), AdId(std::move(id)), bannerPriority(priority), collapsible(isCollapsible) {
    // The view is created two seconds later through the dispatcher, so until then bannerInstance
    // is null and the show methods return false.
    ScheduleCreate(2);
}

AdMobBannerAds::~AdMobBannerAds() { DestroyView(); }

void AdMobBannerAds::ScheduleCreate(float delay) {
    Delayed("CreateBannerView", life_, [this] { CreateBannerView(); }, delay);
}

void AdMobBannerAds::DestroyView() {
    // During shutdown the runtime may already be gone; the SDK view is then only released, without
    // calling Destroy on it.
    if (bannerInstance && eng::Runtime::CurrentOrNull()) bannerInstance->Destroy();
    bannerInstance.reset();
}

void AdMobBannerAds::CreateBannerView() {
    auto* controller = MDRController::instance;
    // Both early returns leave the unit without a view and schedule no further attempt, so its
    // show methods keep returning false. A collapsible banner is built only at priority 0.
    if (controller && controller->baseConfig && !controller->baseConfig->IsInitializationBanner()) return;
    if (collapsible && bannerPriority != 0) return;
    bannerInstance = std::make_shared<BannerView>(
        AdId, AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth), AdPosition::Bottom);
    std::weak_ptr<int> life = life_;
    std::weak_ptr<BannerView> view = bannerInstance;
    // A view replaced by LoadNewBannerCollap may still deliver a queued result. Comparing it with
    // the current view keeps that result from marking the new one READY or starting a retry for
    // it.
    auto current = [this, view] { return bannerInstance && bannerInstance == view.lock(); };
    bannerInstance->OnBannerAdLoaded.Add([this, life, current] {
        InUpdate(life, [this, current] {
            if (!current()) return;
            adStatus = AdsStatus::READY;
            // A success resets the back-off, so the next failure starts again from attempt 1.
            retryAttempt_ = 0;
            ++loadingTime;
            AdContent c{"Banner", adPlatform, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
            MedioraEvent::OnAdsLoaded.Invoke(c);
            MedioraEvent::OnAdsDisplay.Invoke(c);
        });
    });
    bannerInstance->OnBannerAdLoadFailed.Add([this, life, current](LoadAdError error) {
        InUpdate(life, [this, current, error] {
            if (current()) OnLoadFailed(error.GetMessage());
        });
    });
    bannerInstance->OnAdClicked.Add([this, life] {
        InUpdate(life, [this] {
            MedioraEvent::OnAdsClick.Invoke(AdContent{"Banner", adPlatform, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
            // A click usually takes the player out of the game, and this flag tells the controller
            // about it before they come back.
            if (MDRController::instance) MDRController::instance->ignoreAdsReturn = true;
        });
    });
    bannerInstance->OnAdPaid.Add([this, life](AdValue value) {
        if (!life.lock()) return;
        AdMobNetworkManager::OnAdsRevenue.Invoke(AdFormat::Banner, &value, AdId,
                                                 std::string(collapsible ? "banner_collapsible" : "banner"));
    });
    if (collapsible) {
        // Closing the expanded collapsible banner uses it up, so the view is destroyed and a new
        // one is scheduled.
        bannerInstance->OnAdFullScreenContentClosed.Add([this, life] { InUpdate(life, [this] { LoadNewBannerCollap(); }); });
    }
    // The status may still be LOADING or READY from an earlier view, and LoadAds returns at once
    // on either, so it is changed before the call.
    adStatus = AdsStatus::WAIT_LOADING;
    LoadAds();
    // Only a banner the game asked to see shows itself; the loading screen may have hidden banners.
    if (!collapsible && bannerPriority == 0 && controller && controller->tempShowBanner) MDRController::ShowBanner(0);
}

void AdMobBannerAds::LoadAds() {
    // This guard makes repeated calls harmless: a retry that fires after the view was destroyed,
    // or while another load is running, ends here.
    if (!bannerInstance || adStatus == AdsStatus::LOADING || adStatus == AdsStatus::READY) return;
    // Being offline is no ad failure: no event is raised and retryAttempt_ stays as it was. The
    // unit just polls again after the controller's internet interval.
    if (!eng::Application::internetReachable()) {
        adStatus = AdsStatus::LOAD_FAILED;
        Delayed("BannerLoadAds", life_, [this] { LoadAds(); }, MDRController::GetTimeRequestInternet());
        return;
    }
    adStatus = AdsStatus::LOADING;
    MedioraEvent::OnLoadingAds.Invoke(AdContent{"Banner", adPlatform, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    AdRequest request;
    if (collapsible) request.Extras["collapsible"] = "bottom";
    bannerInstance->LoadAd(request);
    // A collapsible banner loads hidden and waits for ShowBannerCollap, since a view would
    // otherwise appear as soon as its ad arrives.
    if (collapsible) bannerInstance->Hide();
}

void AdMobBannerAds::OnLoadFailed(const std::string& message) {
    adStatus = AdsStatus::LOAD_FAILED;
    MedioraEvent::OnAdsFailToLoad.Invoke(AdErrorContent{"Banner", adPlatform, std::nullopt, message});
    // A banner has no separate show step that could fail, so a failed load is also reported as a
    // failed display.
    AdDisplayFailContent f;
    f.adFormat = "Banner";
    f.adPlatform = adPlatform;
    f.networkErrorInfo = message;
    MedioraEvent::OnAdsDisplayFail.Invoke(f);
    // A failed banner tries again with the same back-off as every other unit.
    ++retryAttempt_;
    Delayed("BannerLoadAds", life_, [this] { LoadAds(); }, Internal::AdsUnit::RetryDelay(retryAttempt_));
}

bool AdMobBannerAds::ShowBanner(int priority) {
    if (!bannerInstance) return false;
    // A request for another priority hides this banner, so two units do not overlap. A unit with
    // priority 1 asked for 0 hides and returns false.
    if (priority != bannerPriority) {
        bannerInstance->Hide();
        return false;
    }
    // The view shows once it has an ad; the game hears "shown" only when it has one now.
    bannerInstance->Show();
    return adStatus == AdsStatus::READY;
}

void AdMobBannerAds::HideBanner() {
    if (bannerInstance) bannerInstance->Hide();
}

bool AdMobBannerAds::ShowBannerCollap() {
    if (!bannerInstance) return false;
    if (Russian()) {
        bannerInstance->Hide();
        return false;
    }
    bannerInstance->Show();
    // Set so that a later ordinary ShowBanner on the manager knows it has a collapsible banner to
    // retire.
    showingCollap = true;
    MDRController::DelayShowBannerCollap();
    return true;
}

void AdMobBannerAds::LoadNewBannerCollap() {
    // Cleared before the controller call below. If that call leads back to the manager's
    // ShowBanner, the flag is already false and this method is not entered again.
    showingCollap = false;
    DestroyView();
    adStatus = AdsStatus::NONE;
    ScheduleCreate(2);
    MDRController::ShowBanner(bannerPriority);
}

// ---------------------------------------------------------------- network

void AdMobNetworkManager::GetIDsADS(const RemoteNetWorkAds& entry) {
    adPlatform = "ADMOB";
    // Only the first interstitial id is used; further ids in the list are ignored. A format whose
    // flag is off keeps the id it had.
    if (entry.useInter) m_AdIdInterstitial = entry.idAdsInter.empty() ? "" : entry.idAdsInter.front();
    if (entry.useReward) m_AdIdRewarded = entry.idAdsReward;
    if (entry.useBanner) {
        bannerPriority = entry.prorityBanner;
        m_AdIdBanner = entry.idBanner;
    }
    m_AdIdBanner_Collapsible = entry.idBannerCollap;
    if (entry.useOpenADS) m_AdIdOpenApp = entry.idOpenAds;
}

void AdMobNetworkManager::Initialization() {
    if (isInitialization) return;
    // Set before the client answers, so a second call cannot start it twice. It does not mean that
    // the units exist: they appear in a later update, which is why the methods below test each
    // pointer.
    isInitialization = true;
    std::weak_ptr<int> life = life_;
    MobileAds::Initialize([this, life](InitializationStatus) {
        InUpdate(life, [this] {
            using Kind = AdMobFullScreenAds::Kind;
            if (useAppOpenAds) appOpenAds = std::make_shared<AdMobAppOpenAds>(Kind::AppOpen, m_AdIdOpenApp, adPlatform);
            if (useInterstitialAds)
                interstitialAds = std::make_shared<AdMobInterstitialAds>(Kind::Interstitial, m_AdIdInterstitial, adPlatform);
            if (useRewardsAds) rewardAds = std::make_shared<AdMobRewardAds>(Kind::Rewarded, m_AdIdRewarded, adPlatform);
            // A negative priority turns banners off. The collapsible unit is nested here, so it
            // exists only beside an ordinary one and only when it has an id.
            if (bannerPriority >= 0) {
                bannerAds = std::make_shared<AdMobBannerAds>(m_AdIdBanner, bannerPriority, adPlatform);
                canNewCollap = !m_AdIdBanner_Collapsible.empty();
                if (canNewCollap)
                    bannerCollapAds =
                        std::make_shared<AdMobBannerCollapAds>(m_AdIdBanner_Collapsible, bannerPriority, adPlatform, true);
            }
        });
    });
}

void AdMobNetworkManager::OnDestroy() {
    // Releasing the units ends their life tokens, provided nothing else shares them, so callbacks
    // and timers still pending for them do nothing.
    appOpenAds.reset();
    interstitialAds.reset();
    rewardAds.reset();
    bannerAds.reset();
    bannerCollapAds.reset();
}

bool AdMobNetworkManager::IsAdsShowing() {
    // Banners are left out on purpose of this test: only full-screen ads count as showing.
    for (auto* u : {appOpenAds.get(), interstitialAds.get(), rewardAds.get()})
        if (u && u->adStatus == AdsStatus::SHOWING) return true;
    return false;
}

bool AdMobNetworkManager::ShowAppOpenAds(Action callback, const std::string& adsPosition) {
    if (!appOpenAds) return false;
    if (appOpenAds->ShowAds(std::move(callback), nullptr, adsPosition)) return true;
    // Tracking is reached only when a unit exists but refuses the show, for example because its ad
    // expired. A format that is not set up returns false without it.
    Tracking("Open_Ad", adsPosition);
    return false;
}

bool AdMobNetworkManager::ShowInterstitialAds(Action callback, const std::string& adsPosition) {
    if (!interstitialAds) return false;
    if (interstitialAds->ShowAds(std::move(callback), nullptr, adsPosition)) return true;
    Tracking("Interstitial", adsPosition);
    return false;
}

bool AdMobNetworkManager::ShowRewardsAds(Action callback, Action reward, const std::string& adsPosition) {
    if (!rewardAds) return false;
    if (rewardAds->ShowAds(std::move(callback), std::move(reward), adsPosition)) return true;
    Tracking("Rewarded_Video", adsPosition);
    return false;
}

bool AdMobNetworkManager::ShowBanner(int priority) {
    if (!bannerAds || !bannerAds->ShowBanner(priority)) return false;
    // The two banners share the bottom of the screen, so once the ordinary one is shown, a
    // collapsible one on display is torn down and reloaded.
    if (canNewCollap && bannerCollapAds && bannerCollapAds->showingCollap) bannerCollapAds->LoadNewBannerCollap();
    return true;
}

bool AdMobNetworkManager::ShowBannerCollap() {
    // Without a collapsible id the request falls back to the ordinary banner at priority 0.
    if (m_AdIdBanner_Collapsible.empty()) return bannerAds && bannerAds->ShowBanner(0);
    if (!bannerCollapAds || !bannerCollapAds->ShowBannerCollap()) return false;
    // The ordinary banner is hidden only after the collapsible one was accepted, so a refusal
    // leaves it on screen.
    if (bannerAds) bannerAds->HideBanner();
    return true;
}

void AdMobNetworkManager::HideBanner() {
    if (bannerAds) bannerAds->HideBanner();
}

void AdMobNetworkManager::FillGUIContent(Internal::LabelContent& labelContent, int rowIndex) {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(labelContent.size())) return;
    auto cell = StatusCell;
    auto& row = labelContent[rowIndex];
    // The row is rebuilt with five cells: platform, app-open, interstitial, rewarded, banner. A
    // missing unit leaves its cell blank.
    row.assign(5, "");
    row[0] = adPlatform;
    if (appOpenAds) row[1] = cell(appOpenAds->adStatus, appOpenAds->loadingTime);
    if (interstitialAds) row[2] = cell(interstitialAds->adStatus, interstitialAds->loadingTime);
    if (rewardAds) row[3] = cell(rewardAds->adStatus, rewardAds->loadingTime);
    if (bannerAds) row[4] = cell(bannerAds->adStatus, bannerAds->loadingTime);
}

}  // namespace Mediora::Network::AdMob
