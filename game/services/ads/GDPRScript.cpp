/*
 * Wraps the ad package's consent platform so that a positive consent result also reaches the
 * analytics tracker. Awake builds the platform, wraps it and registers the wrapper with
 * MDRController; from then on CanRequestAds and the hooked callback both pass the news to the
 * tracker on the main thread.
 */
#include "game/services/ads/GDPRScript.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/Network/AdmobAdsConsent.hpp"
#include "game/services/analytics/TrackerController.hpp"

namespace {
void TellAnalytics() {
    auto tell = [] {
        // With no tracker yet the call is dropped, but CanRequestAds reports again on every
        // positive answer, so OnConsentGiven may also run more than once.
        if (auto* tracker = Analytics::TrackerController::Instance()) tracker->OnConsentGiven();
    };
    if (Mediora::MainThreadDispatcher::IsMainThread())
        tell();
    else
        Mediora::MainThreadDispatcher::RunOnMainThread(Mediora::MainThreadAction("AnalyticsConsent", tell));
}
}  // namespace

bool AnalyticsConsent::CanRequestAds() {
    bool can = inner_->CanRequestAds();
    if (can) TellAnalytics();
    return can;
}

void AnalyticsConsent::HookCallback(Mediora::Action callback) {
    inner_->HookCallback([callback = std::move(callback)] {
        TellAnalytics();
        if (callback) callback();
    });
}

void GDPRScript::Awake() {
    std::shared_ptr<Mediora::IConsent> platform =
        makeConsent ? makeConsent() : std::make_shared<Mediora::Network::AdMob::AdmobAdsConsent>();
    if (!platform) {
        eng::LogWarning("GDPRScript: no consent platform; none registered");
        return;
    }
    Mediora::MDRController::RegisterConsent(std::make_shared<AnalyticsConsent>(std::move(platform)));
}
