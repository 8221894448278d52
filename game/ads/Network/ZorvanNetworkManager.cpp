/*
 * Runs the banner and interstitial of one ad SDK through Java objects held by the network manager.
 * A load or show call hands the SDK a listener proxy; the SDK's answer enters at Invoke, passes to
 * the load half or the unit, and is queued through OnMain so that unit state changes on the main
 * thread. Paid revenue is the exception and is raised directly. Every listener carries the unit's
 * life token, and an expired one drops the call. GetIDsADS has to run before Initialization, which
 * reads the banner priority once to decide whether a banner unit exists.
 */
#include "game/ads/Network/ZorvanNetworkManager.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/MedioraEvent.hpp"
#include "game/ads/Network/StatusCell.hpp"
#include "sdk/javabridge/JavaBridge.hpp"

namespace Mediora::Network::Zorvan {

using Internal::AdsStatus;
using namespace sdk::javabridge;

// Revenue of the last loaded ad per format, shared by all managers. It is 0 until the first load
// and keeps its value after the ad was shown.
double ZorvanNetworkManager::revenueInter = 0;
double ZorvanNetworkManager::revenueBanner = 0;
RevenueEvent<OnZvAdsRevenue> ZorvanNetworkManager::OnAdsRevenue;

// Also drops every revenue subscriber, so they have to subscribe again afterwards.
void ZorvanNetworkManager::ResetStatics() {
    revenueInter = revenueBanner = 0;
    OnAdsRevenue.Clear();
}

namespace {
// The token is tested when the action runs, not when it is queued, because the unit may be
// destroyed in between and fn captures raw pointers into it.
void OnMain(const char* name, std::weak_ptr<int> life, std::function<void()> fn) {
    MainThreadDispatcher::RunOnMainThread(MainThreadAction(name, [life, fn = std::move(fn)] {
        if (life.lock()) fn();
    }));
}

// The SDK's listener interfaces; the SDK calls them on its own thread. A fresh proxy goes with every call.
class ZorvanAdLoadListener : public JavaProxy {
public:
    ZorvanAdLoadListener(ZorvanAdsLoadAbstract* target, std::weak_ptr<int> life)
        : JavaProxy("ZorvanAdLoadListener"), target_(target), life_(std::move(life)) {}
    // Unknown method names and short argument lists are ignored: onAdLoaded with two arguments
    // does nothing, because args[2] holds the revenue.
    JavaValue Invoke(const std::string& method, JavaArgs args) override {
        if (!life_.lock()) return {};
        if (method == "onAdFailedToLoad") target_->OnAdFailedToLoad();  // code and message are not passed on
        else if (method == "onAdLoaded" && args.size() >= 3)
            target_->OnAdLoaded(AsString(args[0]), AsString(args[1]), AsDouble(args[2]));
        return {};
    }

private:
    // Not owned. The Java side may keep the proxy longer than the unit lives, hence the token test
    // at the start of Invoke.
    ZorvanAdsLoadAbstract* target_;
    std::weak_ptr<int> life_;
};

class ZorvanAdShowListener : public JavaProxy {
public:
    ZorvanAdShowListener(ZorvanAdsShowAbstract* target, std::weak_ptr<int> life)
        : JavaProxy("ZorvanAdShowListener"), target_(target), life_(std::move(life)) {}
    JavaValue Invoke(const std::string& method, JavaArgs args) override {
        if (!life_.lock()) return {};
        if (method == "onAdFailedToDisplayEvent") target_->OnAdFailedToDisplayEvent();
        else if (method == "onHiddenEvent") target_->OnHiddenEvent();
        else if (method == "onAdClicked") target_->OnAdClicked();
        else if (method == "onAdShowed") target_->OnAdShowed();
        else if (method == "onAdRevenuePaidEvent" && args.size() >= 4)
            target_->OnAdRevenuePaidEvent(AsString(args[0]), AsString(args[1]), AsString(args[2]), AsDouble(args[3]));
        return {};
    }

private:
    ZorvanAdsShowAbstract* target_;
    std::weak_ptr<int> life_;
};
}  // namespace

// The load half: moves the SDK's answers to the main thread.
class ZorvanLoadHalf : public ZorvanAdsLoadAbstract {
public:
    explicit ZorvanLoadHalf(ZorvanUnit& unit) : unit_(unit) {}
    void OnAdFailedToLoad() override {
        OnMain("ZorvanLoadFailed", unit_.LifeToken(), [this] {
            // Both optionals stay empty because the listener has already dropped the error
            // details.
            unit_.OnLoadFailed(AdErrorContent{unit_.adFormat, unit_.adPlatform, std::nullopt, std::nullopt});
        });
    }
    void OnAdLoaded(const std::string&, const std::string&, double revenue) override {
        OnMain("ZorvanLoaded", unit_.LifeToken(), [this, revenue] {
            (unit_.banner ? ZorvanNetworkManager::revenueBanner : ZorvanNetworkManager::revenueInter) = revenue;
            // Comes after the revenue is stored, so whatever reads LastLoadedRevenue from here
            // gets the new ad's value.
            unit_.OnLoadSuccess(unit_.Content());
        });
    }

private:
    ZorvanUnit& unit_;
};

// The load half only stores the reference to this unit, so it can be made before construction
// ends. The network is held by reference too and must outlive the unit.
ZorvanUnit::ZorvanUnit(bool isBanner, int priority, ZorvanNetworkManager& network)
    : AdsUnit(isBanner ? "Banner" : "Interstitial", network.adPlatform),
      banner(isBanner),
      adPriority(priority),
      loadHalf(std::make_unique<ZorvanLoadHalf>(*this)),
      network_(network) {
    adStatus = AdsStatus::NONE;
    fullScreen = !isBanner;
    DelayLoadAds(1);
}

// Defined here, where ZorvanLoadHalf is a complete type, as a unique_ptr needs to delete one.
ZorvanUnit::~ZorvanUnit() = default;

// Leaves the placement unset; the interstitial's show events fill it in themselves.
AdContent ZorvanUnit::Content() const {
    AdContent c;
    c.adFormat = adFormat;
    c.adPlatform = adPlatform;
    return c;
}

void ZorvanUnit::RequestLoad() {
    auto& ad = banner ? network_.zorvanBannerAds : network_.zorvanInterAds;
    if (!ad) return;
    std::shared_ptr<JavaProxy> listener = std::make_shared<ZorvanAdLoadListener>(loadHalf.get(), LifeToken());
    // The id is looked up at each load, so ids changed by GetIDsADS apply from the next load on.
    ad->Call("load", {network_.activity, banner ? network_.idZVBanner : network_.idZVInter, listener});
}

// True means the show was started, not that the ad appeared; a display failure arrives later
// through OnAdFailedToDisplayEvent.
bool ZorvanUnit::ShowAds(Action callback, const std::string& adsPosition) {
    if (!BeginShow(std::move(callback), nullptr, adsPosition)) return false;
    std::weak_ptr<int> life = LifeToken();
    auto show = [this, life] {
        // Tested when the closure runs, since it is handed to the controller and the unit may be
        // gone by then.
        if (!life.lock() || !network_.zorvanInterAds) return;
        std::shared_ptr<JavaProxy> listener = std::make_shared<ZorvanAdShowListener>(this, life);
        network_.zorvanInterAds->Call("show", {network_.activity, listener});
    };
    if (auto* controller = MDRController::instance) controller->OpenAds(show);
    else show();
    return true;
}

// Shows the banner only for its own priority. With adPriority 2, ShowBanner(2) shows a READY
// banner, while ShowBanner(0) hides it, schedules a new load and returns false, whatever the
// state.
bool ZorvanUnit::ShowBanner(int priority) {
    if (priority != adPriority) {
        HideBanner();
        return false;
    }
    // Only a loaded banner is put on screen and reported shown.
    if (adStatus != AdsStatus::READY || !network_.zorvanBannerAds) return false;
    std::shared_ptr<JavaProxy> listener = std::make_shared<ZorvanAdShowListener>(this, LifeToken());
    network_.zorvanBannerAds->Call("show", {network_.activity, 30, listener});
    return true;
}

void ZorvanUnit::HideBanner() {
    if (network_.zorvanBannerAds) network_.zorvanBannerAds->Call("hide");
    DelayLoadAds(1);  // every hide prepares a fresh banner
}

void ZorvanUnit::OnAdFailedToDisplayEvent() {
    OnMain("ZorvanDisplayFailed", LifeToken(), [this] {
        AdDisplayFailContent f;
        f.adFormat = adFormat;
        f.adPlatform = adPlatform;
        if (!banner) f.placement = position;
        OnAdDisplayFailed(1, f);
    });
}

void ZorvanUnit::OnHiddenEvent() {
    OnMain("ZorvanHidden", LifeToken(), [this] {
        AdContent c = Content();
        if (!banner) c.placement = position;
        OnAdClosed(1, c);
    });
}

void ZorvanUnit::OnAdClicked() {
    OnMain("ZorvanClicked", LifeToken(), [this] {
        AdContent c = Content();
        // A banner has no placement to report; its click sets a flag on the controller instead, if
        // there is one.
        if (banner) {
            if (MDRController::instance) MDRController::instance->ignoreAdsReturn = true;
        } else {
            c.placement = position;
        }
        MedioraEvent::OnAdsClick.Invoke(c);
    });
}

// Subscribers run on the SDK's thread, unlike those of the other events here, and must move
// main-thread work over themselves. A banner passes an empty position.
void ZorvanUnit::OnAdRevenuePaidEvent(const std::string& adUnitName, const std::string& adId,
                                      const std::string& networkName, double revenue) {
    // Reported where the SDK delivers it.
    ZorvanNetworkManager::OnAdsRevenue.Invoke(revenue, adUnitName, adFormat, adId, banner ? std::string() : position,
                                              networkName);
}

// ---------------------------------------------------------------- network

void ZorvanNetworkManager::GetIDsADS(const RemoteNetWorkAds& entry) {
    // Only the first id counts: a list of "a" and "b" gives "a", an empty list gives an empty id.
    // A format switched off in the entry keeps its earlier values.
    if (entry.useInter) idZVInter = entry.idAdsInter.empty() ? "" : entry.idAdsInter.front();
    if (entry.useBanner) {
        idZVBanner = entry.idBanner;
        bannerPriority = entry.prorityBanner;
    }
}

void ZorvanNetworkManager::Initialization() {
    if (isInitialization) return;
    isInitialization = true;
    activity = JavaBridge::CurrentActivity();
    JavaClass plugin(kPluginClass);
    // The ad objects are created before the units, whose loads and shows call into them.
    zorvanBannerAds = JavaClass(kBannerClass).New();
    zorvanInterAds = JavaClass(kInterstitialClass).New();
    // Without an activity, init gets an empty value instead of a call through a null pointer.
    plugin.CallStatic("init", {activity ? activity->Call("getApplication") : JavaValue{}});
    eng::LogError("init zorvanADs");
    if (useInterstitialAds) interstitialAds = std::make_shared<ZorvanInterstitialAds>(false, -1, *this);
    // A negative priority means no banner unit; 0 is a valid priority.
    if (bannerPriority >= 0) banner = std::make_shared<ZorvanBannerAds>(true, bannerPriority, *this);
}

// isInitialization stays set, so calling Initialization again does not bring the units back.
void ZorvanNetworkManager::OnDestroy() {
    interstitialAds.reset();
    banner.reset();
}

bool ZorvanNetworkManager::IsAdsShowing() { return interstitialAds && interstitialAds->adStatus == AdsStatus::SHOWING; }

bool ZorvanNetworkManager::ShowInterstitialAds(Action callback, const std::string& adsPosition) {
    if (!interstitialAds) return false;
    if (interstitialAds->ShowAds(std::move(callback), adsPosition)) return true;
    // Tracks only a refused show; a missing interstitial unit returns earlier, untracked.
    Tracking("Interstitial", adsPosition);
    return false;
}

bool ZorvanNetworkManager::ShowBanner(int priority) { return banner && banner->ShowBanner(priority); }

void ZorvanNetworkManager::HideBanner() {
    if (banner) banner->HideBanner();
}

// No value means the format is not handled here, whereas 0 can simply mean that nothing has loaded
// yet.
std::optional<double> ZorvanNetworkManager::LastLoadedRevenue(AdFormat format) const {
    if (format == AdFormat::Banner) return revenueBanner;
    if (format == AdFormat::Interstitial) return revenueInter;
    return std::nullopt;
}

void ZorvanNetworkManager::FillGUIContent(Internal::LabelContent& labelContent, int rowIndex) {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(labelContent.size())) return;
    auto& row = labelContent[rowIndex];
    // Clears old text first, so columns 1 and 3, and the cell of a missing unit, stay blank.
    row.assign(5, "");
    row[0] = adPlatform;
    if (interstitialAds) row[2] = StatusCell(interstitialAds->adStatus, interstitialAds->loadingTime);
    if (banner) row[4] = StatusCell(banner->adStatus, banner->loadingTime);
}

}  // namespace Mediora::Network::Zorvan
