/*
 * Answers bid requests from a drawn plan instead of a real auction. LoadAd settles the outcome at
 * once, then posts a delayed job that raises either onSuccess with a JSON bid or
 * onFailedWithError. Requests share the initialized flag and the bid counter through a runtime
 * subsystem, so Initialize must come before LoadAd: initializing while an answer is pending does
 * not rescue it.
 */
#include "sdk/amazon/AmazonAds.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Subsystem.hpp"
#include "sdk/common/AdPlan.hpp"

namespace sdk::amazon {

using common::IdTag;
using common::SdkHub;

namespace {
constexpr const char* kSdk = "amazon";

struct AmazonState : eng::Subsystem {
    bool initialized = false;
    AdNetworkInfo network;
    int bids = 0;
    static AmazonState& Get() { return eng::Runtime::Current().GetSubsystem<AmazonState>(); }
};
}  // namespace

void Amazon::Initialize(const std::string& appKey) {
    // The record tells only whether a key was given; the key itself stays out of it.
    SdkHub::Get().Record(kSdk, "call", "Initialize", {{"appKey", appKey.empty() ? "<empty>" : "<set>"}});
    if (appKey.empty()) eng::LogError("Amazon: Initialize without an app key");
    // Assigned, not just raised: a later call with an empty key turns the SDK back to
    // uninitialized.
    AmazonState::Get().initialized = !appKey.empty();
}
bool Amazon::IsInitialized() { return AmazonState::Get().initialized; }
void Amazon::SetAdNetworkInfo(AdNetworkInfo info) {
    SdkHub::Get().Record(kSdk, "call", "SetAdNetworkInfo", {{"network", static_cast<int>(info.network)}});
    AmazonState::Get().network = info;
}
AdNetworkInfo Amazon::GetAdNetworkInfo() { return AmazonState::Get().network; }

void APSAdRequest::LoadAd() {
    auto& hub = SdkHub::Get();
    auto& state = AmazonState::Get();
    const char* format = video_ ? "video" : "banner";
    hub.Record(kSdk, "call", "LoadAd",
               {{"slot", IdTag(slotId_)}, {"format", format}, {"size", std::to_string(width_) + "x" + std::to_string(height_)}});
    // Drawn before the checks below, so even a request that fails for want of initialization uses
    // up a random draw and a script step.
    auto plan = common::PlanLoad(hub, kSdk, format, slotId_);
    bool ok = state.initialized && !slotId_.empty() && hub.Online() && plan.result == common::AdPlan::Result::Fill;
    // Counts failed requests too, so if the first one fails, the first successful bid is aps-2.
    int bid = ++state.bids;
    std::string message = !state.initialized ? "SDK not initialized"
                          : slotId_.empty()  ? "Invalid slot"
                          : !hub.Online()    ? "Network error"
                                             : plan.message;
    auto self = shared_from_this();
    hub.Post(plan.latency, [self, ok, plan, bid, message, format] {
        auto& h = SdkHub::Get();
        // Checked on delivery, so disposing during the wait suppresses both the event and its
        // record.
        if (self->disposed_) return;
        if (ok) {
            Json answer{{"bidId", "aps-" + std::to_string(bid)},
                        {"pricePoint", "p" + std::to_string(static_cast<int>(plan.revenue * 1000))},
                        {"format", format},
                        {"size", std::to_string(self->width_) + "x" + std::to_string(self->height_)}};
            h.Record(kSdk, "callback", "onSuccess", {{"slot", IdTag(self->slotId_)}});
            self->onSuccess(AdResponse(answer));
        } else {
            // A filled plan has code 0, yet the request can still fail for being offline or
            // uninitialized; 1 then stands in so that an error does not carry 0.
            int code = plan.code ? plan.code : 1;
            Json answer{{"code", code}, {"message", message}};
            h.Record(kSdk, "callback", "onFailedWithError", {{"slot", IdTag(self->slotId_)}, {"message", message}});
            self->onFailedWithError(AdError(code, message, answer));
        }
    }, kSdk);
}

void APSAdRequest::Dispose() {
    disposed_ = true;
    onSuccess.Clear();
    onFailedWithError.Clear();
}

}  // namespace sdk::amazon
