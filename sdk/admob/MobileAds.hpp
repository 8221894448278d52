/*
 * Declares the calls, events and data types for full-screen ads and banners. A full-screen ad is
 * obtained through a static Load, whose callback takes an ad pointer and an optional error; Show
 * in the derived classes then goes through the base's protected ShowAd, next to the events and
 * state they share. A banner is constructed by its owner instead, loaded with LoadAd and
 * controlled with Show and Hide, and it reports through its own events. Both kinds can call
 * shared_from_this, so an instance must be owned by a std::shared_ptr before it does.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"

namespace sdk::admob {

class AdError {
public:
    // A default error has code 0 and an empty domain as well as an empty message; the default
    // domain text applies only through the constructor below.
    AdError() = default;
    AdError(int code, std::string message, std::string domain = "com.admob.test")
        : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}
    int GetCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const std::string& GetDomain() const { return domain_; }

private:
    int code_ = 0;
    std::string message_;
    std::string domain_;
};
using LoadAdError = AdError;

// A paid event: value in micro-units of the currency.
struct AdValue {
    enum class PrecisionType { Unknown, Estimated, PublisherProvided, Precise };
    PrecisionType Precision = PrecisionType::Estimated;
    // An amount of 0.0025 in the currency is 2500 here; divide by 1,000,000 to get whole units.
    int64_t Value = 0;
    std::string CurrencyCode = "USD";
};

struct Reward {
    std::string Type = "coins";
    double Amount = 1;
};

struct AdRequest {
    std::map<std::string, std::string> Extras;
    std::vector<std::string> Keywords;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    // A marker rather than a size: it must be resolved to a real width before any arithmetic or
    // drawing uses it.
    static constexpr int FullWidth = -1;
    int Width = 320;
    int Height = 50;
    bool adaptive = false;
    // The empty braces take the member initialisers above, giving a fixed 320 by 50; changing
    // those defaults changes this size too.
    static AdSize Banner() { return {}; }
    // Anchored adaptive size for a width in density-independent pixels (FullWidth: the screen's).
    static AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

struct InitializationStatus {
    std::map<std::string, bool> adapters;
};

class MobileAds {
public:
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
    static bool IsInitialized();
    // When set, every ad event is raised on the main thread instead of the SDK's thread.
    static void SetRaiseAdEventsOnMainThread(bool value);
    static bool RaiseAdEventsOnMainThread();
};

// Runs work on the main thread at the next frame.
class MobileAdsEventExecutor {
public:
    // The action outlives the calling scope, so it must own what it captures or hold pointers that
    // stay valid until it runs.
    static void ExecuteInUpdate(std::function<void()> action);
};

// The events and calls every full-screen ad shares.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    eng::Event<> OnAdFullScreenContentOpened;
    eng::Event<> OnAdFullScreenContentClosed;
    eng::Event<AdError> OnAdFullScreenContentFailed;
    eng::Event<> OnAdClicked;
    eng::Event<> OnAdImpressionRecorded;
    eng::Event<AdValue> OnAdPaid;

    // The test reads shown_, not onScreen_, so an ad that has already left the screen is still
    // refused while shown_ is set.
    bool CanShowAd() const { return !destroyed_ && !shown_; }
    void Destroy();
    const std::string& GetAdUnitID() const { return adUnitId_; }
    // The player taps the ad while it is shown.
    void Click();

    // Only declared here: the std::shared_ptr below can hold an incomplete type, but code that
    // creates a plan or reads its fields needs the full definition.
    struct Plan;

protected:
    FullScreenAd(std::string adUnitId, std::string kind) : adUnitId_(std::move(adUnitId)), kind_(std::move(kind)) {}
    // onReward may be empty, since app open and interstitial ads pass nullptr; calling an empty
    // std::function throws, so it has to be tested first.
    void ShowAd(std::function<void(Reward)> onReward);

public:
    std::string adUnitId_;
    std::string kind_;
    std::shared_ptr<Plan> plan_;
    bool destroyed_ = false;
    bool shown_ = false;
    bool onScreen_ = false;
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowAd(nullptr); }
    // Public so that std::make_shared can reach it. An object built directly has not been through
    // Load.
    explicit AppOpenAd(std::string id) : FullScreenAd(std::move(id), "app_open") {}
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowAd(nullptr); }
    explicit InterstitialAd(std::string id) : FullScreenAd(std::move(id), "interstitial") {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // The one Show that takes a callback; it is moved on to ShowAd, so the reward is reported
    // through it and not through one of the base's events.
    void Show(std::function<void(Reward)> onUserEarnedReward) { ShowAd(std::move(onUserEarnedReward)); }
    explicit RewardedAd(std::string id) : FullScreenAd(std::move(id), "rewarded") {}
};

// A banner view; make it with std::make_shared so late SDK callbacks can tell it is gone.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    eng::Event<> OnBannerAdLoaded;
    eng::Event<LoadAdError> OnBannerAdLoadFailed;
    eng::Event<> OnAdClicked;
    eng::Event<AdValue> OnAdPaid;
    eng::Event<> OnAdFullScreenContentOpened;
    eng::Event<> OnAdFullScreenContentClosed;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool IsCollapsible() const { return collapsible_; }
    bool visible() const { return visible_; }
    bool loaded() const { return loaded_; }
    // The reference points into the banner, so copy the string if it must outlive the view.
    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    // The player taps the banner; a collapsible one in its expanded form closes back.
    void Click();
    void CloseExpanded();

private:
    void UpdateStrip();
    void Paid();
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    std::string key_;
    bool loading_ = false;
    bool loaded_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
    bool collapsible_ = false;
    bool expanded_ = false;
    double revenue_ = 0;
    std::string network_;
    uint64_t generation_ = 0;
};

}  // namespace sdk::admob
