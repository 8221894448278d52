#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefs.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ads/BaseOverriderNetwork.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/frontend/LoadingUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "tests/game/ads/AdsTestSupport.hpp"

namespace frontendtest {

// One network that serves app-open, interstitial and rewarded ads and a banner.
inline const char* kOneNetwork = R"({"remoteNetWorkAds": [
  {"adPlatform": "ADMAX", "idAdsInter": ["max-i"], "idAdsReward": "max-r", "idBanner": "max-b", "idOpenAds": "max-o",
   "useInter": true, "useReward": true, "useBanner": true, "useOpenADS": true, "prorityBanner": 0}]})";

// A headless run at 60 frames a second with fake ads, a fresh record (session 1) and the front end's
// statics as a new process has them. Scenes 0 and 1 are empty stand-ins that count their loads.
class FrontendFixture : public adstest::AdsFixture {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        AdsFixture::SetUp();
        ResetStatics();
        UserData::Load(false);  // a new player: session 1, day 1
        loads = std::make_shared<std::vector<int>>();
        for (int index : {0, 1}) {
            auto counter = loads;
            eng::SceneManager::Register(index, "FrontendScene" + std::to_string(index),
                                        [counter, index](eng::Scene&) { counter->push_back(index); });
        }
    }
    void TearDown() override {
        AdsFixture::TearDown();
        ResetStatics();
    }
    static void ResetStatics() {
        UserData::ResetStatics();
        RemoteConfigControl::ResetStatics();
        TempGlobalEvent::garageReady = false;
        LoadingUIController::instance = {};
        AdsUtility::bannerVisible = false;
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackGamePlay::trackLevelIndex = 0;
        TrackGamePlay::rampLevelIndex = 0;
    }

    // The ad controller with its one network started, as the remote-configuration step leaves it.
    adstest::FakeNetwork* StartAds() {
        auto* c = MakeController(kOneNetwork);
        eng::DontDestroyOnLoad(&c->sceneObject());  // as the game's controller
        auto* builder = c->sceneObject().AddComponent<Mediora::BaseOverriderNetwork>();
        builder->controller = c;
        builder->CreateNetWork(Mediora::MDRController::GetDefaultADSConfig());
        Frame(kFrame);
        return Net(0);
    }

    // The content's loading canvas: a canvas group over a backdrop, and the logo.
    static void MakeCanvasTemplate() {
        auto* tpl = eng::Templates::Create(LoadingUIController::canvasTemplateName);
        tpl->AddComponent<eng::RectTransform>();
        tpl->AddComponent<eng::Canvas>();
        tpl->AddComponent<eng::CanvasGroup>();
        auto* logo = eng::SceneObject::Create("Logo", &tpl->transform());
        logo->AddComponent<eng::RectTransform>();
        logo->AddComponent<eng::Image>();
    }
    LoadingUIController* Loading() {
        if (!eng::Templates::Find(LoadingUIController::canvasTemplateName)) MakeCanvasTemplate();
        return LoadingUIController::Instance();
    }
    bool CanvasUp() {
        auto* l = LoadingUIController::instance.Get();
        return l && l->canvasGroup && l->canvasGroup->sceneObject().activeInHierarchy();
    }
    float Alpha() { return LoadingUIController::instance->canvasGroup->alpha; }

    // Seconds of 60 Hz frames.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) Frame(kFrame);
    }
    double Time() { return rt->runtime().time(); }
    // Steps frames until `pred` holds; the game time then, or -1.
    template <class Pred>
    double When(Pred pred, double maxSeconds = 20) {
        for (int i = 0; i < maxSeconds * 60; ++i) {
            if (pred()) return Time();
            Frame(kFrame);
        }
        return pred() ? Time() : -1;
    }
    int Count(const std::string& call) { return static_cast<int>(std::count(adstest::Calls().begin(), adstest::Calls().end(), call)); }
    int CountStarting(const std::string& prefix) {
        return static_cast<int>(std::count_if(adstest::Calls().begin(), adstest::Calls().end(),
                                              [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

    std::shared_ptr<std::vector<int>> loads;
};

}  // namespace frontendtest
