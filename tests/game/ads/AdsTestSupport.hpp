/*
 * Replaces the outer edges of the ad package so that a test can decide when loads, shows and
 * consent happen. AdsFixture resets the package's static state, starts a headless runtime and
 * builds a controller whose templates carry FakeNetwork. The controller asks a network to show,
 * the network asks its FakeUnit, and the test then plays the SDK's part through Ready and Close.
 * The fakes append what they did to the one list behind Calls, which makes order across networks
 * checkable. Units exist only after Initialization, so Ready and Close must come after it.
 */
#pragma once
// Scripted fakes for the ad package: a policy, a crash reporter that keeps its reports, a consent
// object, and a network whose units are driven by the test.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/core/SystemLanguage.hpp"
#include "engine/core/Templates.hpp"
#include "game/ads/AdsNetworkManager.hpp"
#include "game/ads/AdsUnit.hpp"
#include "game/ads/BaseMedioraConfig.hpp"
#include "game/ads/IConsent.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/MedioraEvent.hpp"
#include "sdk/crash/CrashReporter.hpp"
#include "tests/support/TestRuntime.hpp"

namespace adstest {

// The answers kept in fields are read at each call, so a test can change them while the controller
// is running.
class FakePolicy : public Mediora::BaseMedioraConfig {
public:
    bool enableAds = true;
    bool canShowBanner = true;
    std::vector<bool> bannerAnswers;  // scripted answers of IsCanShowBanner, then canShowBanner
    float interval = 30;
    float offlineDelay = 15;
    int bannerAsks = 0;

    bool IsEnableAds() override { return enableAds; }
    bool IsInitializationBanner() override { return enableAds; }
    bool EnableFirebaseDebug() override { return true; }
    float InterstitialAdsIntervalTime() override { return interval; }
    float GetTimeRequestInternet() override { return offlineDelay; }
    float BannerCollapIntervalTime() override { return 30; }
    // Scripted answers are used up from the front. With {false, true} the first ask gets false,
    // the second true, and later ones get canShowBanner; bannerAsks counts scripted asks too.
    bool IsCanShowBanner() override {
        ++bannerAsks;
        if (bannerAnswers.empty()) return canShowBanner;
        bool answer = bannerAnswers.front();
        bannerAnswers.erase(bannerAnswers.begin());
        return answer;
    }
    bool CanShowBannerCollap() override { return false; }
};

// Reports may come from another thread, so the list is written and copied under the mutex.
// Exceptions returns a copy, which the caller can walk without holding the lock.
class CapturingCrashReporter : public sdk::crash::CrashReporter {
public:
    void LogException(const std::string& message) override {
        std::lock_guard lock(mutex);
        exceptions.push_back(message);
    }
    void Log(const std::string&) override {}
    std::vector<std::string> Exceptions() {
        std::lock_guard lock(mutex);
        return exceptions;
    }
    std::mutex mutex;
    std::vector<std::string> exceptions;
};

class FakeConsent : public Mediora::IConsent {
public:
    bool canRequest = false;
    int checks = 0;
    Mediora::Action hooked;
    bool CanRequestAds() override { return canRequest; }
    void Initialization() override { ++checks; }
    // Holds one action; hooking again replaces the earlier one.
    void HookCallback(Mediora::Action callback) override { hooked = std::move(callback); }
    // The player accepts: the platform runs the hooked action.
    void Accept() {
        // Set before the action runs, so that code asking CanRequestAds from inside it already
        // sees the consent.
        canRequest = true;
        // The slot is emptied before the call. A second Accept therefore runs nothing, and an
        // action that hooks a new callback doesn't have it wiped afterwards.
        if (auto h = std::exchange(hooked, nullptr)) h();
    }
};

// What the fakes did, in order, for the test to read.
inline std::vector<std::string>& Calls() {
    // Lives as long as the process and is shared by all the fakes, so AdsFixture::SetUp clears it
    // to keep tests apart.
    static std::vector<std::string> calls;
    return calls;
}

class FakeUnit : public Mediora::Internal::AdsUnit {
public:
    using AdsUnit::AdsUnit;
    int sdkLoads = 0;

protected:
    // Only records the request. No result follows by itself: the unit waits until the test reports
    // success or failure.
    void RequestLoad() override {
        ++sdkLoads;
        Calls().push_back("load " + adPlatform + " " + adFormat);
    }
};

// A network with one scripted unit per format. Units are made by Initialization, as real networks do.
class FakeNetwork : public Mediora::Internal::AdsNetworkManager {
public:
    std::string networkName = "ADMAX";
    int initCount = 0;
    bool bannerVisible = false;
    std::optional<double> interRevenue, bannerRevenue;
    std::shared_ptr<FakeUnit> appOpen, inter, reward, banner;
    Mediora::RemoteNetWorkAds entry;

    void Initialization() override {
        ++initCount;
        Calls().push_back("init " + networkName);
        if (useAppOpenAds) appOpen = std::make_shared<FakeUnit>("Open_Ad", adPlatform);
        if (useInterstitialAds) inter = std::make_shared<FakeUnit>("Interstitial", adPlatform);
        if (useRewardsAds) reward = std::make_shared<FakeUnit>("Rewarded_Video", adPlatform);
        // A negative priority means no banner unit, and ShowBanner then returns false without
        // recording a call.
        if (bannerPriority >= 0) banner = std::make_shared<FakeUnit>("Banner", adPlatform);
    }
    bool IsAdsShowing() override {
        // The banner is left out because only full-screen ads count as showing here.
        for (auto* u : {appOpen.get(), inter.get(), reward.get()})
            if (u && u->adStatus == Mediora::Internal::AdsStatus::SHOWING) return true;
        return false;
    }
    // Records the ask before checking the unit, so a refused request still appears in Calls. A
    // missing unit or one that BeginShow turns down gives false, the latter after Tracking. On
    // success the "show" entry is written by the action handed to the controller, so it marks when
    // the controller runs it. MDRController::instance must exist by then.
    bool ShowFullScreen(FakeUnit* unit, Mediora::Action callback, Mediora::Action rewardAction,
                        const std::string& pos, const std::string& format, bool shield) {
        Calls().push_back("ask " + networkName + " " + format + " " + pos);
        if (!unit) return false;
        if (!unit->BeginShow(std::move(callback), std::move(rewardAction), pos)) {
            Tracking(format, pos);
            return false;
        }
        std::string what = "show " + networkName + " " + format + " " + pos;
        // Captures the text by value, so the action stays valid even if it runs after this
        // function has returned.
        auto show = [what] { Calls().push_back(what); };
        if (shield) Mediora::MDRController::instance->OpenAds(show);
        else Mediora::MDRController::instance->OpenAdsNoShield(show);
        return true;
    }
    bool ShowAppOpenAds(Mediora::Action callback, const std::string& pos) override {
        return ShowFullScreen(appOpen.get(), std::move(callback), nullptr, pos, "Open_Ad", true);
    }
    bool ShowInterstitialAds(Mediora::Action callback, const std::string& pos) override {
        return ShowFullScreen(inter.get(), std::move(callback), nullptr, pos, "Interstitial", true);
    }
    // Rewarded ads open without the shield, unlike the other two formats.
    bool ShowRewardsAds(Mediora::Action callback, Mediora::Action rewardAction, const std::string& pos) override {
        return ShowFullScreen(reward.get(), std::move(callback), std::move(rewardAction), pos, "Rewarded_Video",
                              false);
    }
    // Visible only for the network's own rank. Asking for priority 0 on a network of rank 1 hides
    // its banner, records "banner hide" and returns false.
    bool ShowBanner(int priority) override {
        if (!banner) return false;
        bannerVisible = priority == bannerPriority;
        Calls().push_back(std::string(bannerVisible ? "banner show " : "banner hide ") + networkName);
        return bannerVisible;
    }
    bool ShowBannerCollap() override { return false; }
    void HideBanner() override {
        bannerVisible = false;
        Calls().push_back("banner hide " + networkName);
    }
    void FillGUIContent(Mediora::Internal::LabelContent&, int) override {}
    void GetIDsADS(const Mediora::RemoteNetWorkAds& e) override {
        entry = e;
        // A platform already set on the template wins over the one in the list entry.
        if (adPlatform.empty()) adPlatform = e.adPlatform;
    }
    std::string GetNameNetWork() override { return networkName; }
    std::optional<double> LastLoadedRevenue(Mediora::AdFormat format) const override {
        // Formats other than Banner share interRevenue.
        return format == Mediora::AdFormat::Banner ? bannerRevenue : interRevenue;
    }

    FakeUnit* Unit(const std::string& format) {
        if (format == "Open_Ad") return appOpen.get();
        if (format == "Interstitial") return inter.get();
        if (format == "Rewarded_Video") return reward.get();
        // A name that matches none of the above falls through to the banner.
        return banner.get();
    }
    // The fake SDK reports the unit of `format` loaded.
    void Ready(const std::string& format) {
        auto* u = Unit(format);
        // ASSERT leaves only this helper, so the calling test goes on after the failure.
        ASSERT_NE(u, nullptr) << networkName << " has no unit " << format;
        // Makes the success report arrive as if for a load in flight, whatever the unit's status
        // was.
        u->adStatus = Mediora::Internal::AdsStatus::LOADING;
        u->OnLoadSuccess({format, adPlatform});
    }
    // The fake SDK reports the shown ad closed (reward granted first when `rewarded`).
    void Close(const std::string& format, bool rewarded = false) {
        auto* u = Unit(format);
        ASSERT_NE(u, nullptr);
        if (rewarded) u->OnRewardEarned({format, adPlatform});
        u->OnAdClosed(1, {format, adPlatform});
    }
};

// A headless runtime with the dispatcher, the policy, fake network templates and a controller that
// waits for its networks (as the game's start-up does).
class AdsFixture : public ::testing::Test {
protected:
    // Static state is cleared before the runtime starts, so nothing from an earlier test reaches
    // this one. The dispatcher sits on a scene object, so it is set up after the runtime exists.
    void SetUp() override {
        Mediora::MainThreadDispatcher::DropPending();
        Mediora::MDRController::ResetStatics();
        Mediora::MedioraEvent::ClearAll();
        Calls().clear();
        crash = std::make_shared<CapturingCrashReporter>();
        sdk::crash::CrashReporter::Install(crash);
        // Keeps the tests independent of the machine's own connection.
        eng::Application::SetInternetReachableProvider([] { return true; });
        eng::SystemLanguage::Set("English");
        rt = std::make_unique<eng::test::Runtime>();
        Mediora::MainThreadDispatcher::Initialization();
    }
    void TearDown() override {
        // The runtime goes first, so work posted while its objects are being destroyed is dropped
        // by the next line.
        rt.reset();
        Mediora::MainThreadDispatcher::DropPending();
        Mediora::MDRController::ResetStatics();
        Mediora::MedioraEvent::ClearAll();
        sdk::crash::CrashReporter::Install(nullptr);
        eng::Application::SetInternetReachableProvider(nullptr);
        eng::SystemLanguage::Set("");
    }

    // Templates for "ADMAX", "ADMOB" and the publisher network, and the controller holding them.
    Mediora::MDRController* MakeController(const std::string& list = "") {
        auto tpl = [](const std::string& name, const std::string& platform) {
            auto* t = eng::Templates::Create("Fake" + name);
            auto* n = t->AddComponent<FakeNetwork>();
            n->networkName = name;
            n->adPlatform = platform;
            return t;
        };
        auto* maxT = tpl("ADMAX", "ADMAX");
        auto* admobT = tpl("ADMOB", "ADMOB");
        auto* zvT = tpl("ZVAD", "ZVAD");
        auto* object = eng::SceneObject::Create("MDRController");
        auto* c = object->AddComponent<Mediora::MDRController>();
        // The controller doesn't start its networks by itself; a test that needs them has to start
        // them.
        c->initializationOnStart = false;
        // Held by address, so later changes to `policy` take effect. The fixture member outlives
        // the runtime, which TearDown destroys.
        c->baseConfig = &policy;
        c->objADMAX = maxT;
        c->objADMOB = admobT;
        c->objZVADS = zvT;
        c->textAssetADSDefault = list;
        return c;
    }

    // Null for an index past the end and for a network that isn't a FakeNetwork. A controller must
    // exist first.
    FakeNetwork* Net(size_t i) {
        auto& nets = Mediora::MDRController::instance->networks;
        return i < nets.size() ? dynamic_cast<FakeNetwork*>(nets[i].Get()) : nullptr;
    }

    float Now() { return static_cast<float>(rt->runtime().realtimeSinceStartup()); }
    void Frame(double dt = 0.02) { rt->Step(dt); }

    std::unique_ptr<eng::test::Runtime> rt;
    FakePolicy policy;
    std::shared_ptr<CapturingCrashReporter> crash;
};

}  // namespace adstest
