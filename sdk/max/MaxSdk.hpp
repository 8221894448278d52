/*
 * Declares the game-facing surface of an ad SDK as static calls plus event tables. The load and
 * show calls return nothing: a caller learns the outcome from the events that MaxSdkCallbacks
 * hands out, or by asking the matching ready query. AdInfo, ErrorInfo and Reward are the payloads
 * those events carry. The last part of MaxSdk lets tests read back what the game sent and play the
 * player's taps.
 */
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Subsystem.hpp"
#include "engine/math/Color.hpp"
#include "sdk/common/SdkHub.hpp"

namespace sdk::max {

using common::Json;

// What the SDK reports about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "BANNER"
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;
    std::string revenuePrecision = "estimated";
};

// Holds two pairs of code and message, so the SDK's own error can be told apart from the one of
// the mediated network. Both codes start at 0 and both texts start empty.
struct ErrorInfo {
    int code = 0;
    std::string message;
    int mediatedNetworkErrorCode = 0;
    std::string mediatedNetworkErrorMessage;
};

// A default-built reward is worth 1 "coins", not nothing, so a zero amount cannot serve as a test
// for a reward that was not filled in.
struct Reward {
    std::string label = "coins";
    int amount = 1;
};

struct SdkConfiguration {
    // Starts as true, so code that reports a failed start has to set it to false explicitly.
    bool isSuccessfullyInitialized = true;
    std::string countryCode = "US";
};

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

// Callbacks of one full-screen format; the SDK raises them on its own thread, for every ad unit.
struct FullScreenEvents {
    eng::Event<std::string, AdInfo> OnAdLoadedEvent;
    eng::Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
    eng::Event<std::string, AdInfo> OnAdDisplayedEvent;
    // Carries both the error and the ad, unlike a failed load, which has no ad to describe and
    // passes only the error.
    eng::Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
    eng::Event<std::string, AdInfo> OnAdHiddenEvent;
    eng::Event<std::string, AdInfo> OnAdClickedEvent;
    eng::Event<std::string, AdInfo> OnAdRevenuePaidEvent;
};
// Extends the full-screen table, so code written against FullScreenEvents& can subscribe to either
// format. The reward has its own event: a hidden ad alone does not say that a reward was earned.
struct RewardedEvents : FullScreenEvents {
    eng::Event<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
};
// Has no displayed, display-failed or hidden event, which is why it stands apart from
// FullScreenEvents.
struct BannerEvents {
    eng::Event<std::string, AdInfo> OnAdLoadedEvent;
    eng::Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
    eng::Event<std::string, AdInfo> OnAdClickedEvent;
    eng::Event<std::string, AdInfo> OnAdRevenuePaidEvent;
};

// The accessors return references. Bind the result with auto& when keeping it, because plain auto
// would ask for a copy, and handlers added to a copy would not be in the table the accessor refers
// to.
struct MaxSdkCallbacks {
    static eng::Event<SdkConfiguration>& OnSdkInitializedEvent();
    static FullScreenEvents& Interstitial();
    static RewardedEvents& Rewarded();
    static BannerEvents& Banner();
};

// One load the game issued, as tests inspect it.
struct LoadRecord {
    std::string adUnitId;
    double time = 0;
    std::map<std::string, Json> localExtras;  // what the load carried
};

class MaxSdk {
public:
    static void SetSdkKey(const std::string& key);
    // Returns no result; the outcome travels in the SdkConfiguration of OnSdkInitializedEvent.
    static void InitializeSdk();
    static bool IsInitialized();
    static void SetExtraParameter(const std::string& key, const std::string& value);
    static void SetHasUserConsent(bool consent);
    static bool HasUserConsent();
    // Supplies the third state that a bool cannot hold: with HasUserConsent alone, a refusal and a
    // question not yet answered would both read as false.
    static bool IsUserConsentSet();

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "");
    static void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                              const std::string& value);
    // Takes any Json value, while the plain extra parameter above takes text only. LoadRecord
    // keeps the local extras a load carried, so set them before the load that needs them.
    static void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                   const Json& value);

    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "");
    static void SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                            const std::string& value);
    static void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const Json& value);

    // The position is fixed here, as no other banner call takes one. Banners also have no load
    // call of their own in this class, unlike the two full-screen formats.
    static void CreateBanner(const std::string& adUnitId, BannerPosition position);
    static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value);
    static void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key, const Json& value);
    static void SetBannerBackgroundColor(const std::string& adUnitId, eng::Color color);
    static void StartBannerAutoRefresh(const std::string& adUnitId);
    static void StopBannerAutoRefresh(const std::string& adUnitId);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void DestroyBanner(const std::string& adUnitId);

    // Inspection for tests and the log reader.
    static std::vector<LoadRecord> Loads();
    static std::string ExtraParameter(const std::string& key);
    static std::string AdUnitExtraParameter(const std::string& adUnitId, const std::string& key);
    static bool BannerShown(const std::string& adUnitId);
    // The player taps the shown full-screen ad or a visible banner.
    static void ClickShownAd();
    // Needs the unit id because banners are addressed per ad unit; ClickShownAd needs none, as it
    // acts on the one full-screen ad being shown.
    static void ClickBanner(const std::string& adUnitId);
};

struct MaxSdkUtils {
    static bool IsTablet();
};

}  // namespace sdk::max
