/*
 * Forwards interstitial, rewarded, banner and message requests to MDRController, keeping only the
 * last requested banner visibility as state of its own.
 */
#include "game/services/ads/AdsUtility.hpp"

#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"

using Mediora::MDRController;

void AdsUtility::ShowInterstitial(const std::string& placement, Mediora::Action close) {
    MDRController::ShowInterstitialAds(std::move(close), placement, false);
}

void AdsUtility::ShowRewarded(const std::string& placement, Mediora::Action success, Mediora::Action) {
    MDRController::ShowRewardAds({}, std::move(success), placement);
}

void AdsUtility::SetBannerVisible(bool visible) {
    // Records the request, not whether a banner is really on screen.
    bannerVisible = visible;
    if (visible)
        MDRController::ShowBanner(0);
    else
        MDRController::HideBanner();
}

void AdsUtility::ShowMessage(const std::string& text) {
    if (Mediora::MainThreadDispatcher::IsMainThread())
        MDRController::Message(text);
    else
        Mediora::MainThreadDispatcher::RunOnMainThread(
            Mediora::MainThreadAction("ShowMessage", [text] { MDRController::Message(text); }));
}
