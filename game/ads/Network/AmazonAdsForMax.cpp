/*
 * Fetches Amazon bids for the interstitial, rewarded and banner formats and hands each answer to a
 * callback, which then loads the ad through MAX. The load calls share Request, which keeps the
 * outgoing request in a pending list on the main thread. Whichever comes first of success, error
 * and timeout takes the request off that list and runs the callback; later ones find nothing to
 * take. A success clears the format's need-load flag, which the MAX units read before they ask
 * again. Initialization has to run first, since it fills the slot ids that Request reads.
 */
#include "game/ads/Network/AmazonAdsForMax.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/ads/MainThreadDispatcher.hpp"
#include "game/ads/Network/AdsSdkConfig.hpp"
#include "sdk/amazon/AmazonAds.hpp"
#include "sdk/firebase/FirebaseAnalytics.hpp"
#include "sdk/max/MaxSdk.hpp"

namespace Mediora::Network::Amazon {

using Internal::AdsStatus;

std::string AmazonAdsForMax::AMAZON_APP_ID;
std::string AmazonAdsForMax::AMAZON_BANNER_SLOT_ID;
std::string AmazonAdsForMax::AMAZON_VIDEO_INTER_SLOT_ID;
std::string AmazonAdsForMax::AMAZON_VIDEO_REWARDED_SLOT_ID;
// A flag goes false on its format's first successful bid. A failed or timed-out bid leaves it
// true, so the next load of that format asks Amazon again.
bool AmazonAdsForMax::needLoadInterstitialAmazonAds = true;
bool AmazonAdsForMax::needLoadRewardAmazonAds = true;
bool AmazonAdsForMax::needLoadBannerAmazonAds = true;
AdsStatus AmazonAdsForMax::interstitialStatus = AdsStatus::NONE;
AdsStatus AmazonAdsForMax::rewardStatus = AdsStatus::NONE;
AdsStatus AmazonAdsForMax::bannerStatus = AdsStatus::NONE;
bool AmazonAdsForMax::canLogFirebase = false;


// An exception from the configuration or the Amazon SDK is logged and stops here. The MAX manager
// calls this at the start of its own initialization, which would otherwise be cut short.
void AmazonAdsForMax::Initialization() {
    try {
        const auto& config = AdsSdkConfig::Get();
        AMAZON_APP_ID = config.amazonAppId;
        AMAZON_BANNER_SLOT_ID = config.amazonBannerSlotId;
        AMAZON_VIDEO_INTER_SLOT_ID = config.amazonVideoInterSlotId;
        AMAZON_VIDEO_REWARDED_SLOT_ID = config.amazonVideoRewardedSlotId;
        sdk::amazon::Amazon::Initialize(AMAZON_APP_ID);
        sdk::amazon::Amazon::SetAdNetworkInfo({sdk::amazon::DTBAdNetwork::MAX});
    } catch (...) {
        eng::LogError("Error Amazon");
    }
}

namespace {
enum class Kind { Interstitial, Reward, Banner };

void Report(const char* eventName, bool success, const sdk::amazon::AdError* error) {
    // Nothing is sent until EnableLogFirebase has run. Rewarded requests pass a null event name,
    // so they are not reported at all.
    if (!AmazonAdsForMax::canLogFirebase || !eventName) return;
    using sdk::firebase::Parameter;
    if (success) {
        sdk::firebase::FirebaseAnalytics::LogEvent(eventName, {Parameter("result", "success")});
        return;
    }
    sdk::firebase::FirebaseAnalytics::LogEvent(
        eventName, {Parameter("result", "failed"), Parameter("error_message", error->GetMessage()),
                    Parameter("response_json", error->GetAdError().dump()), Parameter("response", error->ToString())});
}

AdsStatus& StatusOf(Kind kind) {
    return kind == Kind::Interstitial ? AmazonAdsForMax::interstitialStatus
           : kind == Kind::Reward     ? AmazonAdsForMax::rewardStatus
                                      : AmazonAdsForMax::bannerStatus;
}
bool& NeedLoadOf(Kind kind) {
    return kind == Kind::Interstitial ? AmazonAdsForMax::needLoadInterstitialAmazonAds
           : kind == Kind::Reward     ? AmazonAdsForMax::needLoadRewardAmazonAds
                                      : AmazonAdsForMax::needLoadBannerAmazonAds;
}

// The requests out with Amazon; main thread only.
std::vector<std::shared_ptr<sdk::amazon::APSAdRequest>>& Pending() {
    static std::vector<std::shared_ptr<sdk::amazon::APSAdRequest>> pending;
    return pending;
}
// Gives true once per request: the caller that erases it owns the outcome, and a second caller for
// the same request gets false.
bool TakePending(const std::shared_ptr<sdk::amazon::APSAdRequest>& request) {
    auto& pending = Pending();
    auto it = std::find(pending.begin(), pending.end(), request);
    if (it == pending.end()) return false;
    pending.erase(it);
    return true;
}

void Request(Kind kind, AmazonAdsForMax::Callback callback) {
    StatusOf(kind) = AdsStatus::LOADING;
    std::shared_ptr<sdk::amazon::APSAdRequest> request;
    if (kind == Kind::Banner) {
        // A tablet asks for 728x90, a phone for 320x50. The size is fixed when the request is
        // built.
        bool tablet = sdk::max::MaxSdkUtils::IsTablet();
        request = std::make_shared<sdk::amazon::APSBannerAdRequest>(tablet ? 728 : 320, tablet ? 90 : 50,
                                                                    AmazonAdsForMax::AMAZON_BANNER_SLOT_ID);
    } else {
        request = std::make_shared<sdk::amazon::APSVideoAdRequest>(
            320, 480, kind == Kind::Interstitial ? AmazonAdsForMax::AMAZON_VIDEO_INTER_SLOT_ID
                                                 : AmazonAdsForMax::AMAZON_VIDEO_REWARDED_SLOT_ID);
    }
    const char* eventName = kind == Kind::Interstitial ? "request_amazon_inter"
                            : kind == Kind::Banner     ? "request_amazon_banner"
                                                       : nullptr;
    // Amazon answers on its own thread; everything else happens on the main thread. The request is
    // owned by the pending list, not by its own handlers: an answer, the timeout or DropRequests ends it.
    std::weak_ptr<sdk::amazon::APSAdRequest> weak = request;
    // Shared by success, failure and timeout, each of which holds its own copy. It captures the
    // request weakly because the request stores these handlers; a strong reference would form a
    // cycle and keep it alive for good.
    auto answer = [kind, callback, eventName, weak](bool ok, const std::string& key, const nlohmann::json& body,
                                                    const sdk::amazon::AdError* error) {
        auto r = weak.lock();
        if (!r || !TakePending(r)) return;  // timed out or dropped meanwhile
        StatusOf(kind) = ok ? AdsStatus::READY : AdsStatus::LOAD_FAILED;
        // Status and flag change before the callback runs, so a load started from inside the
        // callback already sees the new state.
        if (ok) NeedLoadOf(kind) = false;
        if (callback) callback(key, body);
        Report(eventName, ok, error);
        // The local reference r keeps the request alive up to this point, although TakePending has
        // already removed the list's own reference.
        r->Dispose();
    };
    request->onSuccess.Add([answer](sdk::amazon::AdResponse response) {
        MainThreadDispatcher::RunOnMainThread(MainThreadAction(
            "AmazonSuccess", [answer, response] { answer(true, "amazon_ad_response", response.GetResponse(), nullptr); }));
    });
    // The error is copied into the posted action because the handler's parameter is gone by the
    // time the main thread runs it. The pointer passed on refers to that copy and is valid during
    // the call only.
    request->onFailedWithError.Add([answer](sdk::amazon::AdError error) {
        MainThreadDispatcher::RunOnMainThread(MainThreadAction(
            "AmazonFailed", [answer, error] { answer(false, "amazon_ad_error", error.GetAdError(), &error); }));
    });
    // No answer in time counts as a failed bid, so MAX loads without it.
    MainThreadDispatcher::RunOnMainThread(
        MainThreadAction("AmazonTimeout",
                         [answer] {
                             answer(false, "amazon_ad_error", nlohmann::json{{"message", "no answer in time"}}, nullptr);
                         }),
        AmazonAdsForMax::kRequestTimeout);
    // The local shared_ptr ends with this function, so the list must hold the request before the
    // load starts; without it the weak reference would expire and every answer would be ignored.
    Pending().push_back(request);
    request->LoadAd();
}
}  // namespace

void AmazonAdsForMax::ResetStatics() {
    Pending().clear();  // a fresh run: the old requests belong to a runtime that is gone
    needLoadInterstitialAmazonAds = needLoadRewardAmazonAds = needLoadBannerAmazonAds = true;
    interstitialStatus = rewardStatus = bannerStatus = AdsStatus::NONE;
    canLogFirebase = false;
}

size_t AmazonAdsForMax::PendingRequests() { return Pending().size(); }

void AmazonAdsForMax::DropRequests() {
    // The list is emptied before the first Dispose, so an answer already posted to the dispatcher
    // finds no entry and its callback does not run. The explicit clear is there because a
    // moved-from vector has no guaranteed content.
    auto pending = std::move(Pending());
    Pending().clear();
    for (auto& r : pending) r->Dispose();
}

void AmazonAdsForMax::LoadAmazonInterstitial(Callback callback) { Request(Kind::Interstitial, std::move(callback)); }
void AmazonAdsForMax::LoadAmazonReward(Callback callback) { Request(Kind::Reward, std::move(callback)); }
void AmazonAdsForMax::LoadAmazonBanner(Callback callback) { Request(Kind::Banner, std::move(callback)); }

// Writes one five-column row: name, a blank, then interstitial, rewarded and banner status. A row
// index outside the table is ignored.
void AmazonAdsForMax::FillGUIContent(Internal::LabelContent& labelContent, int rowIndex) {
    if (rowIndex < 0 || rowIndex >= static_cast<int>(labelContent.size())) return;
    auto& row = labelContent[rowIndex];
    row.resize(5);
    row[0] = "Amazon";
    row[1] = "";
    row[2] = Internal::AdsStatusName(interstitialStatus);
    row[3] = Internal::AdsStatusName(rewardStatus);
    row[4] = Internal::AdsStatusName(bannerStatus);
}

}  // namespace Mediora::Network::Amazon
