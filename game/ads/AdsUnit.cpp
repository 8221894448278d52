/*
 * Moves one ad unit through loading, showing and reloading by way of adStatus, and raises a
 * MedioraEvent with each outcome. A successful load makes the unit READY, the only state BeginShow
 * accepts; a close or display failure then starts the next load before the caller's continuation
 * is handed on. Delayed loads pass through MainThreadDispatcher and come back into LoadAds, which
 * decides again whether a request goes out.
 */
#include "game/ads/AdsUnit.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "game/ads/MDRController.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/MedioraEvent.hpp"

namespace Mediora::Internal {

// An empty action is ignored. Swallowing the exception lets the caller's remaining steps run, such
// as the OnEarnReward event after a reward action that threw.
void RunDroppingExceptions(const Action& action, const char* what) {
    if (!action) return;
    try {
        action();
    } catch (const std::exception& e) {
        eng::LogWarning(std::string("Ads: the ") + what + " threw and was dropped: " + e.what());
    } catch (...) {
        eng::LogWarning(std::string("Ads: the ") + what + " threw and was dropped");
    }
}

AdsUnit::AdsUnit(std::string format, std::string platform)
    : adFormat(std::move(format)), adPlatform(std::move(platform)) {}

// OnLoadFailed counts the failure before asking, so the first waits 2 s, the third 8 s, and the
// sixth and later ones 64 s.
float AdsUnit::RetryDelay(int attempts) { return std::pow(2.0f, static_cast<float>(std::clamp(attempts, 0, 6))); }

AdContent AdsUnit::LoadingContent() const {
    AdContent content;
    content.adFormat = adFormat;
    content.adPlatform = adPlatform;
    return content;
}

void AdsUnit::LoadAds() {
    ++loadingTime;
    if (adStatus == AdsStatus::LOADING || adStatus == AdsStatus::READY) return;
    if (!eng::Application::internetReachable()) {
        adStatus = AdsStatus::LOAD_FAILED;
        ReloadAfter(MDRController::GetTimeRequestInternet());
        return;
    }
    // Set before RequestLoad, so a result delivered inside that call is not overwritten with
    // LOADING afterwards.
    adStatus = AdsStatus::LOADING;
    RequestLoad();
    MedioraEvent::OnLoadingAds.Invoke(LoadingContent());
}

void AdsUnit::ReloadAfter(float delay) {
    // Always through the queue, never inline: an offline unit must not recurse into its own load.
    std::weak_ptr<int> life = life_;
    MainThreadDispatcher::RunOnMainThread(MainThreadAction("LoadAds",
                                                           [this, life] {
                                                               // The token no longer locks once the unit is
                                                               // destroyed, so a load still in the queue then does
                                                               // nothing instead of using a dangling pointer.
                                                               if (life.lock()) LoadAds();
                                                           }),
                                          delay);
}

void AdsUnit::DelayLoadAds(float time) {
    if (adStatus == AdsStatus::LOADING) return;
    adStatus = AdsStatus::WAIT_LOADING;
    ReloadAfter(time);
}

void AdsUnit::OnLoadSuccess(const AdContent& content) {
    retryAttempt = 0;
    adStatus = AdsStatus::READY;
    MedioraEvent::OnAdsLoaded.Invoke(content);
}

void AdsUnit::OnLoadFailed(const AdErrorContent& error) {
    // The unit must leave LOADING first: DelayLoadAds returns at once in that state, and no retry
    // would be queued.
    adStatus = AdsStatus::LOAD_FAILED;
    ++retryAttempt;
    DelayLoadAds(RetryDelay(retryAttempt));
    MedioraEvent::OnAdsFailToLoad.Invoke(error);
}

bool AdsUnit::BeginShow(Action callback, Action reward, const std::string& placement) {
    if (adStatus != AdsStatus::READY) return false;
    callbackOnShowAds = std::move(callback);
    rewardCallback = std::move(reward);
    position = placement;
    adStatus = AdsStatus::SHOWING;
    return true;
}

Action AdsUnit::TakeContinuation() {
    // Emptied as it is taken, so a second close report for the same show finds nothing to run.
    Action continuation = std::exchange(callbackOnShowAds, nullptr);
    if (!continuation) return nullptr;
    return [continuation = std::move(continuation)] { RunDroppingExceptions(continuation, "ad continuation"); };
}

void AdsUnit::CloseThroughController(Action continuation) {
    // A banner going away must not restart the interval or drop the shield of a full-screen ad opening.
    auto* controller = fullScreen ? MDRController::instance : nullptr;
    // HideAds is called even when the continuation is empty, since the controller's own close work
    // does not depend on it.
    if (controller) controller->HideAds(std::move(continuation));
    else if (continuation) continuation();
}

void AdsUnit::OnAdClosed(float reloadDelay, const AdContent& content) {
    adStatus = AdsStatus::HIDING;
    // A positive delay turns HIDING into WAIT_LOADING here, before the continuation runs, so code
    // in it should not expect to see HIDING.
    if (reloadDelay > 0) DelayLoadAds(reloadDelay);
    else LoadAds();
    CloseThroughController(TakeContinuation());
    MedioraEvent::OnAdsDisplay.Invoke(content);
}

void AdsUnit::OnAdDisplayFailed(float reloadDelay, const AdDisplayFailContent& content) {
    adStatus = AdsStatus::FAILED_TO_DISPLAY;
    if (reloadDelay > 0) DelayLoadAds(reloadDelay);
    else LoadAds();
    CloseThroughController(TakeContinuation());
    MedioraEvent::OnAdsDisplayFail.Invoke(content);
}

void AdsUnit::OnRewardEarned(const AdContent& content) {
    // Closing leaves rewardCallback in place, so a reward reported after the close still finds its
    // action; a repeated report finds it empty but raises the event again.
    Action reward = std::exchange(rewardCallback, nullptr);
    RunDroppingExceptions(reward, "reward action");
    MedioraEvent::OnEarnReward.Invoke(content);
}

}  // namespace Mediora::Internal
