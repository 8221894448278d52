#pragma once
#include <memory>
#include <string>

#include "game/ads/AdContent.hpp"
#include "game/ads/AdsStatus.hpp"
#include "game/ads/MedioraAction.hpp"

namespace Mediora::Internal {

// The life cycle every ad unit follows: load, wait, retry with back-off, show, close. A network derives
// one unit per format and supplies the SDK calls; everything here runs on the main thread.
class AdsUnit {
public:
    AdsUnit(std::string adFormat, std::string adPlatform);
    virtual ~AdsUnit() = default;
    AdsUnit(const AdsUnit&) = delete;
    AdsUnit& operator=(const AdsUnit&) = delete;

    AdsStatus adStatus = AdsStatus::NONE;
    std::string adFormat;
    std::string adPlatform;
    int loadingTime = 0;   // load requests, counted even when skipped
    int retryAttempt = 0;  // failures since the last success
    std::string position;  // placement of the current show
    // Full-screen ads close through the controller (shield, interstitial interval); a banner does not.
    bool fullScreen = true;
    Action callbackOnShowAds;
    Action rewardCallback;

    // The common load request: counted; skipped while loading or ready; while offline it waits the
    // policy's offline delay without a report; else the SDK load and `OnLoadingAds`.
    virtual void LoadAds();
    // Schedules a load through the dispatcher, unless one is out.
    void DelayLoadAds(float time);
    // The wait after `retryAttempt` consecutive failures: 2^min(6, retryAttempt) seconds.
    static float RetryDelay(int retryAttempt);

    // Load results.
    void OnLoadSuccess(const AdContent& content);
    void OnLoadFailed(const AdErrorContent& error);

    // Only from READY: takes the continuation, reward and placement and marks the unit showing. The
    // caller then hands its SDK show to the controller (OpenAds or OpenAdsNoShield).
    bool BeginShow(Action callback, Action reward, const std::string& placement);
    // The shown ad closed, or failed to display: the unit reloads after `reloadDelay` (at once for 0),
    // the continuation goes through the controller's close path, then the bus event.
    void OnAdClosed(float reloadDelay, const AdContent& content);
    void OnAdDisplayFailed(float reloadDelay, const AdDisplayFailContent& content);
    // The reward granted: the reward action (once; an exception in it is dropped), then `OnEarnReward`.
    void OnRewardEarned(const AdContent& content);

    // The continuation as a run-once action, for a close path of the network's own.
    Action TakeContinuation();

    // Valid while the unit lives; posted actions check it.
    std::weak_ptr<int> LifeToken() const { return life_; }

protected:
    // The SDK load call; `LoadAds` raises `OnLoadingAds` with `LoadingContent()` after it.
    virtual void RequestLoad() = 0;
    virtual AdContent LoadingContent() const;
    // Hands the continuation to the controller's close path (`HideAds`); runs it directly without one.
    virtual void CloseThroughController(Action continuation);

private:
    void ReloadAfter(float delay);
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Runs an action once, dropping an exception it throws (continuations belong to the caller).
void RunDroppingExceptions(const Action& action, const char* what);

}  // namespace Mediora::Internal
