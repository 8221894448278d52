/*
 * Chooses which ad network serves a request and keeps full-screen ads apart in time.
 * Initialisation reads the slot table, four blocks of one slot per network in the order app-open,
 * interstitial, reward, banner, sets the networks' flags, and starts them once consent allows.
 * Full-screen requests walk their format's block and stop at the first network that shows, while
 * banner requests visit every enabled slot. A full-screen show sets nextTimeShowAds to kBlocked,
 * and the close path through HideAds replaces it with a real time. Static members act on the
 * single instance, and delayed work goes through MainThreadDispatcher.
 */
#include "game/ads/MDRController.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemLanguage.hpp"
#include "engine/core/Time.hpp"
#include "game/ads/AdsOverlay.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/MedioraEvent.hpp"

namespace Mediora {

using Internal::AdsNetworkManager;

MDRController* MDRController::instance = nullptr;
std::shared_ptr<IConsent> MDRController::consent;
bool MDRController::needInitializationConsent = false;
bool MDRController::isInitialization = false;
bool MDRController::networksStarted = false;
std::string MDRController::showInterNetwork;
bool MDRController::showAppOpen = false;
std::function<void(MDRController&, bool)> MDRController::debugTableHook;

namespace {

// The consent check that did not run (offline) is retried on every request until the networks start.
void ConsentRetry() {
    if (MDRController::needInitializationConsent && MDRController::consent)
        MDRController::consent->Initialization();
}

// A policy that throws must not stop a request, so the answer falls back to true.
template <class F>
bool AskPolicy(F ask, const char* what) {
    try {
        return ask();
    } catch (const std::exception& e) {
        eng::LogWarning(std::string("Ads: the policy's ") + what + " threw, taken as true: " + e.what());
    } catch (...) {
        eng::LogWarning(std::string("Ads: the policy's ") + what + " threw, taken as true");
    }
    return true;
}

}  // namespace

float MDRController::Now() { return eng::Time::realtimeSinceStartup(); }

BaseMedioraConfig* MDRController::Config() { return instance ? instance->baseConfig : nullptr; }

// Clears only the class-wide state; a controller object that still exists is not destroyed, but it
// is no longer the instance.
void MDRController::ResetStatics() {
    instance = nullptr;
    consent.reset();
    needInitializationConsent = false;
    isInitialization = false;
    networksStarted = false;
    showInterNetwork.clear();
    showAppOpen = false;
    debugTableHook = nullptr;
}

// ---------------------------------------------------------------- life cycle

void MDRController::Awake() {
    if (instance && instance != this) {
        eng::Destroy(&sceneObject());
        return;
    }
    instance = this;
    eng::DontDestroyOnLoad(&sceneObject());
    if (!MainThreadDispatcher::instance()) MainThreadDispatcher::Initialization();
    EnsureShield();
}

void MDRController::Start() {
    if (initializationOnStart && !isInitialization) InternalInitialization();
}

void MDRController::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the instance or remove the shield of the
    // controller that stays.
    if (instance != this) return;
    instance = nullptr;
    if (auto* shield = loadingAdsShield.Get()) eng::Destroy(shield);
}

void MDRController::OnApplicationPause(bool paused) {
    if (paused) return;
    // The action runs kReturnDelay later, when the controller may be gone, hence the checked Ref
    // instead of a bare this.
    eng::Ref<MDRController> self(this);
    MainThreadDispatcher::SingletonExecuteOnMainThread(MainThreadAction("ShowAdsComeback",
                                                                        [self] {
                                                                            if (self) self->ShowAdsComeback();
                                                                        }),
                                                       kReturnDelay);
}

void MDRController::ShowAdsComeback() {
    // The flag covers a single return: it is used up here, and the next return may show an ad
    // again.
    if (ignoreAdsReturn) {
        ignoreAdsReturn = false;
        return;
    }
    if (IsAdsShowing()) return;
    // Passing false keeps the interval in force, so a return soon after a full-screen ad shows
    // nothing.
    ShowAppOpenAds(nullptr, kReturnPlacement, false);
}

// ---------------------------------------------------------------- initialisation

void MDRController::Initialization() {
    if (isInitialization || !instance) return;
    instance->InternalInitialization();
}

void MDRController::OverriderNetwork(std::vector<eng::Ref<AdsNetworkManager>> overriderNetworks,
                                     std::vector<int> overriderActiveNetwork) {
    networks = std::move(overriderNetworks);
    activeNetwork = std::move(overriderActiveNetwork);
    Initialization();
}

// Undoes the enabled or disabled encoding: 2 and -98 both lead to network 2. The result is null
// for an index out of range or an empty reference, so callers have to check it.
AdsNetworkManager* MDRController::NetworkAt(int slotValue) const {
    int index = slotValue < 0 ? slotValue + ACTIVE_NUMBER : slotValue;
    if (index < 0 || index >= static_cast<int>(networks.size())) return nullptr;
    return networks[index].Get();
}

void MDRController::InternalInitialization() {
    // Set before the consent check, so while consent is still pending neither Start nor
    // Initialization runs this again.
    isInitialization = true;
    int n = static_cast<int>(networks.size());
    totalNetworkActive = n;
    if (static_cast<int>(activeNetwork.size()) != 4 * n) {
        eng::LogError("Ads: the active-slot table has " + std::to_string(activeNetwork.size()) + " slots for " +
                      std::to_string(n) + " networks; missing slots count as disabled");
        activeNetwork.resize(4 * n, -ACTIVE_NUMBER);
    }
    // The sign of a slot becomes the network's flag. With n = 3, slots 0 to 2 are app-open, 3 to 5
    // interstitial and 6 to 8 reward.
    for (int i = 0; i < n; ++i) {
        if (auto* net = NetworkAt(activeNetwork[i])) net->useAppOpenAds = activeNetwork[i] >= 0;
        if (auto* net = NetworkAt(activeNetwork[n + i])) net->useInterstitialAds = activeNetwork[n + i] >= 0;
        if (auto* net = NetworkAt(activeNetwork[2 * n + i])) net->useRewardsAds = activeNetwork[2 * n + i] >= 0;
    }
    bool russian = eng::SystemLanguage::Get() == "Russian";
    for (int i = 3 * n; i < 4 * n; ++i) {
        auto* net = NetworkAt(activeNetwork[i]);
        if (!net) continue;
        if (activeNetwork[i] < 0) {
            net->bannerPriority = -1;
            continue;
        }
        // The rank is the position in the block with disabled slots counted: slots 1, -100, 2 give
        // network 1 rank 0, network 0 rank -1 and network 2 rank 2.
        net->bannerPriority = i - 3 * n;
        // Under this language an enabled ADMAX takes rank 0 and ADMOB loses its banner; disabled
        // slots were already passed over.
        if (russian) {
            std::string name = net->GetNameNetWork();
            if (name == "ADMAX") net->bannerPriority = 0;
            else if (name == "ADMOB") net->bannerPriority = -1;
        }
    }

    if (!consent || consent->CanRequestAds()) {
        StartNetworks();
        return;
    }
    consent->HookCallback([] {
        // The consent platform may answer on its own thread; the networks start on the main thread.
        auto start = [] {
            if (instance) instance->StartNetworks();
        };
        if (MainThreadDispatcher::IsMainThread()) start();
        else MainThreadDispatcher::RunOnMainThread(MainThreadAction("StartNetworks", start));
    });
}

void MDRController::StartNetworks() {
    // Consent answers and initialisation can both lead here; the flag lets the networks start only
    // once.
    if (networksStarted) return;
    networksStarted = true;
    for (auto& ref : networks)
        if (auto* net = ref.Get()) net->Initialization();
    // The consent object may be the caller (its accepted callback); let it go after it has returned.
    if (consent) MainThreadDispatcher::RunOnMainThread(MainThreadAction("ReleaseConsent", [held = consent] {}));
    consent.reset();
    needInitializationConsent = false;

    eng::Ref<MDRController> self(this);
    // debugTableHook is read when the action runs, so a hook installed after this point still
    // works.
    auto addGUI = [self] {
        if (self && debugTableHook) debugTableHook(*self, true);
    };
    auto hideGUI = [self] {
        if (self && debugTableHook) debugTableHook(*self, false);
    };
    if (baseConfig) baseConfig->OnBeforeDrawDebugGUI(addGUI, hideGUI);
    if (drawDebugGUI || eng::Prefs::GetInt("DrawDebugAds", 0) != 0) addGUI();
}

void MDRController::RegisterConsent(std::shared_ptr<IConsent> _consent) {
    if (!_consent) return;
    consent = _consent;
    // Once the networks run, a new registration (the home scene made again) must not make every later
    // request re-run the consent check.
    if (!networksStarted) {
        needInitializationConsent = true;
        // The start action waits on the consent object; a replacement must carry it too.
        if (isInitialization && instance) {
            _consent->HookCallback([] {
                auto start = [] {
                    if (instance) instance->StartNetworks();
                };
                if (MainThreadDispatcher::IsMainThread()) start();
                else MainThreadDispatcher::RunOnMainThread(MainThreadAction("StartNetworks", start));
            });
        }
    }
    // Runs last, so an answer given during this call already finds the start action if one was
    // hooked above.
    _consent->Initialization();
}

// ---------------------------------------------------------------- full-screen requests

bool MDRController::TryShowFullScreen(int block, Action& callback, const std::string& adsPosition,
                                      bool interstitial) {
    int n = totalNetworkActive;
    if (static_cast<int>(activeNetwork.size()) < 4 * n) return false;
    // The callback is copied into each call, so a network that refuses leaves it intact for the
    // next one and for the caller.
    auto ask = [&](AdsNetworkManager& net) {
        switch (block) {
            case 0: return net.ShowAppOpenAds(callback, adsPosition);
            case 1: return net.ShowInterstitialAds(callback, adsPosition);
            default: return false;
        }
    };
    if (interstitial && CheckPriceZVADS) {
        ChoosePriceNetwork();
        // The better-paying network first, then the rest of the waterfall, so a ready ad still shows.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = block * n; i < (block + 1) * n; ++i) {
                if (activeNetwork[i] < 0) continue;
                auto* net = NetworkAt(activeNetwork[i]);
                if (!net) continue;
                bool preferred = net->GetNameNetWork() == showInterNetwork;
                // Pass 0 asks only networks with the chosen name, pass 1 only the others, so no
                // slot is asked twice.
                if (preferred != (pass == 0)) continue;
                if (ask(*net)) return true;
            }
        }
        return false;
    }
    for (int i = block * n; i < (block + 1) * n; ++i) {
        if (activeNetwork[i] < 0) continue;
        if (auto* net = NetworkAt(activeNetwork[i]); net && ask(*net)) return true;
    }
    return false;
}

// Interstitial revenues of 0.02 for ADMAX and 0.05 for ZVAD choose ZVAD; a tie goes to ADMAX. A
// network that is present but reports no revenue counts as 0.
void MDRController::ChoosePriceNetwork() {
    std::optional<double> maxRevenue, zvRevenue;
    for (auto& ref : networks) {
        auto* net = ref.Get();
        if (!net) continue;
        std::string name = net->GetNameNetWork();
        if (name == "ADMAX") maxRevenue = net->LastLoadedRevenue(AdFormat::Interstitial).value_or(0);
        else if (name == "ZVAD") zvRevenue = net->LastLoadedRevenue(AdFormat::Interstitial).value_or(0);
    }
    // Without a MAX network its revenue is unknown, not zero.
    if (!maxRevenue) showInterNetwork = zvRevenue ? "ZVAD" : "ADMAX";
    else showInterNetwork = zvRevenue.value_or(0) > *maxRevenue ? "ZVAD" : "ADMAX";
}

// Either a network takes the callback and runs it after the ad, or it runs here at once, so the
// caller's flow continues when no ad shows. ignoreAdsInterval lifts only the time check, not the
// IsEnableAds one.
void MDRController::ShowAppOpenAds(Action callback, const std::string& adsPosition, bool ignoreAdsInterval) {
    ConsentRetry();
    auto* self = instance;
    if (self && IsEnableAds() && (Now() >= self->nextTimeShowAds || ignoreAdsInterval) &&
        self->TryShowFullScreen(0, callback, adsPosition, false)) {
        // Holds back later app-open and interstitial requests while the ad is up, until
        // DelayShowAdInterstitial sets a real time.
        self->nextTimeShowAds = kBlocked;
        return;
    }
    if (callback) callback();
}

void MDRController::ShowInterstitialAds(Action callback, const std::string& adsPosition, bool ignoreAdsInterval) {
    ConsentRetry();
    auto* self = instance;
    if (self && IsEnableAds() && (Now() >= self->nextTimeShowAds || ignoreAdsInterval) &&
        self->TryShowFullScreen(1, callback, adsPosition, true)) {
        self->nextTimeShowAds = kBlocked;
        return;
    }
    if (callback) callback();
}

// Rewarded shows skip the policy and the interval, but a shown one still blocks the formats bound
// to the interval. When none shows, the user gets a notice and the callback runs without the
// reward.
void MDRController::ShowRewardAds(Action callback, Action reward, const std::string& adsPosition) {
    ConsentRetry();
    if (auto* self = instance) {
        int n = self->totalNetworkActive;
        if (static_cast<int>(self->activeNetwork.size()) >= 4 * n) {
            for (int i = 2 * n; i < 3 * n; ++i) {
                if (self->activeNetwork[i] < 0) continue;
                auto* net = self->NetworkAt(self->activeNetwork[i]);
                if (net && net->ShowRewardsAds(callback, reward, adsPosition)) {
                    self->nextTimeShowAds = kBlocked;
                    return;
                }
            }
        }
    }
    Message(kNotReadyMessage);
    if (callback) callback();
}

// ---------------------------------------------------------------- banners

void MDRController::ShowBanner(int priority) {
    ConsentRetry();
    if (!instance || !IsCanShowBanner()) return;
    if (!instance->sceneObject().activeInHierarchy()) return;
    instance->StartRoutine(instance->IEShowBanner(priority));
}

void MDRController::HideBanner() {
    ConsentRetry();
    if (!instance || !instance->sceneObject().activeInHierarchy()) return;
    instance->StartRoutine(instance->IEHideBanner());
}

// tempShowBanner records the latest wish: a HideBanner whose routine starts before the wait ends
// clears it, and this routine then leaves without showing anything.
eng::Routine MDRController::IEShowBanner(int priority) {
    tempShowBanner = true;
    for (;;) {
        // Asks the policy before each wait, so at least one frame passes even on an immediate yes,
        // and after a refusal it asks again every frame.
        bool canShow = IsCanShowBanner();
        co_await eng::NextFrame();
        if (canShow) break;
    }
    if (!tempShowBanner) co_return;
    int n = totalNetworkActive;
    // The price check replaces the caller's priority: ZVAD at 0.03 against ADMAX at 0.01 gives 1,
    // while a tie or no reported revenue gives 0.
    if (CheckPriceZVADS) {
        double maxRevenue = 0, zvRevenue = 0;
        for (auto& ref : networks) {
            auto* net = ref.Get();
            if (!net) continue;
            std::string name = net->GetNameNetWork();
            if (name == "ADMAX") maxRevenue = net->LastLoadedRevenue(AdFormat::Banner).value_or(0);
            else if (name == "ZVAD") zvRevenue = net->LastLoadedRevenue(AdFormat::Banner).value_or(0);
        }
        priority = zvRevenue > maxRevenue ? 1 : 0;
    }
    if (static_cast<int>(activeNetwork.size()) < 4 * n) co_return;
    // There is no stop at the first success: a network whose rank differs has to be called too,
    // since that call hides its banner.
    for (int i = 3 * n; i < 4 * n; ++i) {
        if (activeNetwork[i] < 0) continue;
        if (auto* net = NetworkAt(activeNetwork[i]); net && net->ShowBanner(priority))
            MedioraEvent::OnBannerChangeStatus.Invoke(true);
    }
}

eng::Routine MDRController::IEHideBanner() {
    tempShowBanner = false;
    co_await eng::NextFrame();
    // A show requested during the frame just waited wins over this hide.
    if (tempShowBanner) co_return;
    MedioraEvent::OnBannerChangeStatus.Invoke(false);
    int n = totalNetworkActive;
    if (static_cast<int>(activeNetwork.size()) < 4 * n) co_return;
    for (int i = 3 * n; i < 4 * n; ++i) {
        if (activeNetwork[i] < 0) continue;
        if (auto* net = NetworkAt(activeNetwork[i])) net->HideBanner();
    }
}

void MDRController::ShowBannerCollap() {
    if (!instance || !IsCanShowBanner() || eng::SystemLanguage::Get() == "Russian") return;
    auto* self = instance;
    bool may = false;
    // Asked only once the time set by DelayShowBannerCollap has passed. Without a config the
    // answer here is no, unlike for IsEnableAds and IsCanShowBanner, and the ordinary banner is
    // requested instead.
    if (Now() >= self->nextTimeShowBannerCollap)
        may = AskPolicy([] { return Config() ? Config()->CanShowBannerCollap() : false; }, "CanShowBannerCollap");
    if (!may) {
        ShowBanner(0);
        return;
    }
    int n = self->totalNetworkActive;
    if (static_cast<int>(self->activeNetwork.size()) < 4 * n) return;
    for (int i = 3 * n; i < 4 * n; ++i) {
        if (self->activeNetwork[i] < 0) continue;
        if (auto* net = self->NetworkAt(self->activeNetwork[i]); net && net->ShowBannerCollap())
            MedioraEvent::OnBannerChangeStatus.Invoke(true);
    }
}

// ---------------------------------------------------------------- shield and close paths

void MDRController::EnsureShield() {
    // Builds a shield only when the reference is empty, and leaves it switched off in either case.
    if (!loadingAdsShield) loadingAdsShield = AdsOverlay::BuildLoadingShield();
    if (auto* shield = loadingAdsShield.Get()) shield->SetActive(false);
}

void MDRController::SetShield(bool on) {
    if (auto* shield = loadingAdsShield.Get()) shield->SetActive(on);
}

bool MDRController::IsShieldOn() const {
    auto* shield = loadingAdsShield.Get();
    return shield && shield->activeSelf();
}

void MDRController::OpenAds(Action action) {
    // The cover goes up at once, so touches are blocked during delayShow before the ad opens.
    SetShield(true);
    MainThreadAction open("OpenAds", std::move(action));
    if (delayShow > 0) MainThreadDispatcher::RunOnMainThread(std::move(open), delayShow);
    else MainThreadDispatcher::RunOnMainThread(std::move(open));
}

void MDRController::OpenAdsNoShield(Action action) {
    MainThreadDispatcher::RunOnMainThread(MainThreadAction("OpenAdsNoShield", std::move(action)));
}

void MDRController::HideAds(Action action) {
    if (IsShieldOn()) {
        eng::Ref<MDRController> self(this);
        // The continuation runs while the cover is still up; interval and cover follow. The Ref
        // check applies only to those two, so the caller continues even if the controller is gone.
        MainThreadAction close("HideAds", [action = std::move(action), self] {
            if (action) action();
            if (self) self->HideAdsAction();
        });
        if (delayHide > 0) MainThreadDispatcher::RunOnMainThread(std::move(close), delayHide);
        else MainThreadDispatcher::RunOnMainThread(std::move(close));
        return;
    }
    // With no cover to take down, the interval counts from now and not from the moment the posted
    // action runs.
    DelayShowAdInterstitial();
    if (action) MainThreadDispatcher::RunOnMainThread(MainThreadAction("HideAds", std::move(action)));
}

void MDRController::HideAdsAction() {
    DelayShowAdInterstitial();
    SetShield(false);
}

void MDRController::ShowLoadingShield() {
    if (instance) instance->SetShield(true);
}

void MDRController::HideLoadingShield() {
    if (instance) instance->SetShield(false);
}

// ---------------------------------------------------------------- small accessors

const char* MDRController::GetAdFormatString(int format) {
    // The pointer refers to the controller's own string, so it must not be kept beyond the
    // controller or a change of that string. It is null without a controller or for a number
    // outside 0 to 3.
    if (!instance) return nullptr;
    switch (format) {
        case 0: return instance->adFormatAppOpen.c_str();
        case 1: return instance->adFormatInterstitial.c_str();
        case 2: return instance->adFormatReward.c_str();
        case 3: return instance->adFormatBanner.c_str();
        default: return nullptr;
    }
}

const char* MDRController::GetAdFormatString(AdFormat format) { return GetAdFormatString(static_cast<int>(format)); }

void MDRController::DelayShowAdInterstitial() {
    if (!instance) return;
    float interval = 30;
    if (auto* config = Config()) interval = config->InterstitialAdsIntervalTime();
    // With the default of 30 and the clock at 100 s, the next app-open or interstitial may show
    // from 130 s.
    instance->nextTimeShowAds = Now() + interval;
}

void MDRController::DelayShowBannerCollap() {
    if (!instance) return;
    float interval = 30;
    if (auto* config = Config()) interval = config->BannerCollapIntervalTime();
    instance->nextTimeShowBannerCollap = Now() + interval;
}

// Both a missing config and a throwing policy count as yes, so ads run unless the policy says no.
bool MDRController::IsEnableAds() {
    return AskPolicy([] { return Config() ? Config()->IsEnableAds() : true; }, "IsEnableAds");
}

bool MDRController::IsCanShowBanner() {
    return AskPolicy([] { return Config() ? Config()->IsCanShowBanner() : true; }, "IsCanShowBanner");
}

bool MDRController::IsAdsShowing() {
    if (!instance) return false;
    for (auto& ref : instance->networks)
        if (auto* net = ref.Get(); net && net->IsAdsShowing()) return true;
    return false;
}

// Also true once StartNetworks has released the consent object.
bool MDRController::CheckConsent() { return consent ? consent->CanRequestAds() : true; }

float MDRController::GetTimeRequestInternet() {
    auto* config = Config();
    return config ? config->GetTimeRequestInternet() : 15.f;
}

// Arms the one-time skip that ShowAdsComeback uses up; IgnoreAdReturn2 takes it back before then.
void MDRController::IgnoreAdReturn() {
    if (instance) instance->ignoreAdsReturn = true;
}

void MDRController::IgnoreAdReturn2() {
    if (instance) instance->ignoreAdsReturn = false;
}

void MDRController::Message(const std::string& message) {
    // The toast is UI: made on the main thread whoever asks.
    if (MainThreadDispatcher::initialized() && !MainThreadDispatcher::IsMainThread()) {
        MainThreadDispatcher::RunOnMainThread(
            MainThreadAction("Message", [message] { AdsOverlay::ShowToast(message); }));
        return;
    }
    AdsOverlay::ShowToast(message);
}

// ---------------------------------------------------------------- building

RemoteADS MDRController::GetDefaultADSConfig() {
    if (!instance) {
        eng::LogError("Ads: no ad controller to read the ad network list from");
        return {};
    }
    const std::string& text = instance->textAssetADSDefault;
    // Stored before parsing, so what is saved is the raw text, whatever Parse makes of it.
    eng::Prefs::SetString("remote_ads", text);
    return RemoteADS::Parse(text);
}

AdsNetworkManager* MDRController::CreateNetWork(const std::string& adPlaform) {
    if (!instance) {
        eng::LogError("Ads: no ad controller to build the network " + adPlaform + " on");
        return nullptr;
    }
    eng::SceneObject* source = nullptr;
    bool publisher = false;
    if (adPlaform == "ADMAX") source = instance->objADMAX.Get();
    else if (adPlaform == "ADMOB") source = instance->objADMOB.Get();
    else {
        // Any other name ends here, not just ZVAD, so an unknown platform also gets this template.
        source = instance->objZVADS.Get();
        publisher = true;
    }
    if (!source) {
        eng::LogError("Ads: no template for the network " + adPlaform);
        return nullptr;
    }
    // Made a child of the controller, so it is kept across scene loads together with it.
    auto* copy = eng::Instantiate(*source, &instance->transform());
    auto* network = copy ? copy->GetComponent<AdsNetworkManager>() : nullptr;
    if (!network) {
        eng::LogError("Ads: the template for the network " + adPlaform + " holds no ad network");
        if (copy) eng::Destroy(copy);
        return nullptr;
    }
    // Set only once such a network really exists; from then on interstitials and banners compare
    // revenue.
    if (publisher) instance->CheckPriceZVADS = true;
    return network;
}

}  // namespace Mediora
