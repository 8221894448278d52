/*
 * Builds an ad controller with three network managers from a list and a JSON profile, and records
 * the ad events as short text lines that tests can compare. SetUp clears the managers' statics and
 * subscribes the recorder; a test then calls Build, moves time on with Steps or StepUntil, and
 * reads the bus or the SDK journal. TearDown puts back the profile and the ad clock, both shared
 * between tests.
 */
#pragma once
// The real ad networks on the SDK stand-ins, scripted by profiles, under the ad controller.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Prefs.hpp"
#include "game/ads/BaseOverriderNetwork.hpp"
#include "game/ads/MDRTableGUI.hpp"
#include "game/ads/Network/AdMobNetworkManager.hpp"
#include "game/ads/Network/AdmobAdsConsent.hpp"
#include "game/ads/Network/AmazonAdsForMax.hpp"
#include "game/ads/Network/MaxNetworkManager.hpp"
#include "game/ads/Network/ZorvanNetworkManager.hpp"
#include "sdk/common/AdScreen.hpp"
#include "sdk/common/SdkHub.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "sdk/max/MaxSdk.hpp"
#include "tests/game/ads/AdsTestSupport.hpp"

namespace adstest {

using Mediora::MDRController;
using Mediora::MedioraEvent;
using sdk::common::Json;
using sdk::common::SdkHub;

class NetworksFixture : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Mediora::Network::Max::MaxNetworkManager::ResetStatics();
        Mediora::Network::Amazon::AmazonAdsForMax::ResetStatics();
        Mediora::Network::Zorvan::ZorvanNetworkManager::ResetStatics();
        Listen();
    }
    void TearDown() override {
        rt.reset();
        sdk::common::SdkProfile::Reset();
        // The clock is a static that a test may replace, so the system clock is put back for the
        // next one.
        Mediora::Network::AdMob::AdMobFullScreenAds::utcNow = [] { return std::chrono::system_clock::now(); };
        AdsFixture::TearDown();
    }
    // What the bus carried, one line an event: "loading Interstitial A", "failed Interstitial", ...
    void Listen() {
        // An absent text becomes "-", which keeps the number of words in a line fixed. The
        // handlers below copy this lambda because they outlive Listen.
        auto text = [](const Mediora::AdText& t) { return t ? *t : std::string("-"); };
        MedioraEvent::OnLoadingAds.Add([=, this](const Mediora::AdContent& c) {
            bus.push_back("loading " + text(c.adFormat) + " " + text(c.adUnitId));
        });
        MedioraEvent::OnAdsLoaded.Add([=, this](const Mediora::AdContent& c) { bus.push_back("loaded " + text(c.adFormat)); });
        MedioraEvent::OnAdsFailToLoad.Add(
            [=, this](const Mediora::AdErrorContent& c) { bus.push_back("failed " + text(c.adFormat)); });
        MedioraEvent::OnAdsDisplay.Add([=, this](const Mediora::AdContent& c) {
            bus.push_back("display " + text(c.adFormat) + " " + text(c.placement));
        });
        MedioraEvent::OnAdsDisplayFail.Add([=, this](const Mediora::AdDisplayFailContent& c) {
            bus.push_back("displayfail " + text(c.adFormat) + " " + text(c.networkErrorInfo) + " " + text(c.placement));
        });
        MedioraEvent::OnEarnReward.Add([=, this](const Mediora::AdContent& c) {
            // The time is part of the line, so a test can check when the reward came as well as
            // its placement.
            bus.push_back("earn " + text(c.placement) + " @" + std::to_string(Now()));
        });
    }
    // Templates of the three real networks and a controller built from `list` under `profile`.
    MDRController* Build(const std::string& list, const Json& profile, std::shared_ptr<Mediora::IConsent> consent = nullptr,
                         bool drawDebugGUI = false) {
        SdkHub::Get().SetProfile(profile);
        // The tag is never dereferenced: only its type matters, which is why null pointers are
        // passed below. The constexpr test keeps the adPlatform line out of the instantiations for
        // the other two managers.
        auto tpl = [](const char* name, auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            auto* t = eng::Templates::Create(name);
            auto* n = t->template AddComponent<T>();
            if constexpr (std::is_same_v<T, Mediora::Network::Zorvan::ZorvanNetworkManager>) n->adPlatform = "ZVAD";
            return t;
        };
        auto* c = MakeController(list);
        c->objADMAX = tpl("MaxNet", static_cast<Mediora::Network::Max::MaxNetworkManager*>(nullptr));
        c->objADMOB = tpl("AdMobNet", static_cast<Mediora::Network::AdMob::AdMobNetworkManager*>(nullptr));
        c->objZVADS = tpl("ZorvanNet", static_cast<Mediora::Network::Zorvan::ZorvanNetworkManager*>(nullptr));
        c->drawDebugGUI = drawDebugGUI;
        Mediora::Internal::MDRTableGUI::Install();
        // Consent is registered before the networks are created further down; null leaves it
        // unregistered.
        if (consent) MDRController::RegisterConsent(consent);
        auto* builder = c->sceneObject().AddComponent<Mediora::BaseOverriderNetwork>();
        builder->controller = c;
        builder->CreateNetWork(MDRController::GetDefaultADSConfig());
        Frame();
        return c;
    }
    template <class T>
    T* Network(size_t i) {
        auto& nets = MDRController::instance->networks;
        // Null means either an index past the list or a manager of another type. Call it after
        // Build, since it reads the controller's static instance.
        return i < nets.size() ? dynamic_cast<T*>(nets[i].Get()) : nullptr;
    }
    bool StepUntil(const std::function<bool()>& pred, double seconds = 30, double dt = 0.01) {
        return rt->StepUntil(pred, seconds, dt);
    }
    void Steps(double seconds, double dt = 0.01) {
        // The margin absorbs rounding in the running sum: ten steps of 0.1 add up to
        // 0.9999999999999999, which without it would let in an eleventh step for 1 s.
        for (double t = 0; t < seconds - 1e-9; t += dt) rt->Step(dt);
    }
    std::vector<std::string> BusStarting(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start. The prefix "display"
        // also takes in the "displayfail" lines; "display " with a space does not.
        for (auto& s : bus)
            if (s.rfind(prefix, 0) == 0) out.push_back(s);
        return out;
    }
    std::vector<Json> Journal(const char* sdk, const char* name) { return SdkHub::Get().Records(sdk, name); }
    std::vector<std::string> bus;
};

}  // namespace adstest
