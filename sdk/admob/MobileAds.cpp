/*
 * Plays the part of the Mobile Ads client on top of the shared hub, ad plans and ad screen. A load
 * asks PlanLoad for its outcome at once and reports it after the planned latency; showing hands
 * the ad to AdScreen and turns what happens there into events. Handlers run from posted actions,
 * not inside the call that caused them. Those actions hold weak pointers to existing ads, so
 * owners must keep an ad alive to hear from it. Initialize has to complete before a load is
 * started, or that load fails.
 */
#include "sdk/admob/MobileAds.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Subsystem.hpp"
#include "engine/render/Screen.hpp"
#include "sdk/common/AdPlan.hpp"
#include "sdk/common/AdScreen.hpp"

namespace sdk::admob {

using common::AdPlan;
using common::AdScreen;
using common::IdTag;
using common::Json;
using common::SdkHub;

// Wraps AdPlan under a nested name, so FullScreenAd can hold one through a pointer to an
// incomplete type.
struct FullScreenAd::Plan {
    AdPlan plan;
};

namespace {
constexpr const char* kSdk = "admob";

// State of the client for one Runtime, shared by all ad objects in it.
struct AdMobState : eng::Subsystem {
    bool initializing = false;
    bool initialized = false;
    bool mainThreadEvents = false;
    // Counts banners ever created, not those alive, so keys never repeat.
    int banners = 0;
    static AdMobState& Get() { return eng::Runtime::Current().GetSubsystem<AdMobState>(); }
};

SdkHub& Hub() { return SdkHub::Get(); }
// "call" marks what the game asked for and "callback" what it was told, which keeps both
// directions apart in the record.
void Call(std::string_view name, Json fields = Json::object()) { Hub().Record(kSdk, "call", name, std::move(fields)); }
void Callback(std::string_view name, Json fields = Json::object()) {
    Hub().Record(kSdk, "callback", name, std::move(fields));
}
// Ad events come on the SDK's thread unless the client was switched to the main thread.
void Raise(double delay, std::function<void()> fn) {
    // The switch is read when the action is posted; changing it later doesn't move events already
    // waiting.
    Hub().Post(delay, std::move(fn), AdMobState::Get().mainThreadEvents ? "" : kSdk);
}
AdValue ValueOf(double revenue) {
    AdValue v;
    // Revenue goes out in millionths: 0.0123 becomes 12300. Rounding matters, as truncating a
    // product just below a whole number would lose one unit.
    v.Value = static_cast<int64_t>(std::llround(revenue * 1e6));
    return v;
}

// Shared load path of the full-screen formats. The plan, the online state and the initialized flag
// are captured at the call, so an initialization that ends during the latency doesn't rescue the
// load. The format pointer is captured as it is and must outlive the action, as string literals
// do.
template <class Ad>
void LoadFullScreen(const char* format, const std::string& id, const AdRequest& request,
                    std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> callback) {
    Call(std::string(format) + ".Load", {{"unit", IdTag(id)}, {"extras", request.Extras}});
    AdPlan plan = common::PlanLoad(Hub(), kSdk, format, id);
    bool online = Hub().Online();
    bool ready = AdMobState::Get().initialized;
    Raise(plan.latency, [id, plan, online, ready, format, callback] {
        // The order decides which error is reported when several apply: a load that is both too
        // early and offline says "not initialized".
        std::optional<LoadAdError> error;
        if (!ready) error = LoadAdError(0, "Mobile Ads SDK is not initialized");
        else if (id.empty()) error = LoadAdError(1, "Invalid ad unit id");
        else if (!online) error = LoadAdError(2, "Network error");
        else if (plan.result == AdPlan::Result::NoFill) error = LoadAdError(3, "No fill");
        else if (plan.result == AdPlan::Result::Error) error = LoadAdError(0, plan.message);
        if (error) {
            Callback(std::string(format) + ".LoadFailed", {{"unit", IdTag(id)}, {"message", error->GetMessage()}});
            if (callback) callback(nullptr, error);
            return;
        }
        // Must be owned by a shared_ptr, because ShowAd and Click call weak_from_this.
        auto ad = std::make_shared<Ad>(id);
        ad->plan_ = std::make_shared<FullScreenAd::Plan>(FullScreenAd::Plan{plan});
        Callback(std::string(format) + ".Loaded", {{"unit", IdTag(id)}, {"network", plan.network}});
        if (callback) callback(ad, std::nullopt);
    });
}
}  // namespace

AdSize AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    AdSize s;
    // FullWidth takes the screen's width, but at least 320. The height is 15% of the width held to
    // 50..90: 320 gives 48 and so 50, 412 gives 62, 720 gives 108 and so 90.
    s.Width = width == FullWidth ? std::max(320, eng::Screen::width()) : width;
    s.Height = std::clamp(static_cast<int>(std::round(s.Width * 0.15)), 50, 90);
    s.adaptive = true;
    return s;
}

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    auto& s = AdMobState::Get();
    Call("MobileAds.Initialize");
    // A repeated call still gets its completion, with an empty status and without the latency.
    if (s.initialized) {
        Raise(0, [onComplete] {
            if (onComplete) onComplete(InitializationStatus{});
        });
        return;
    }
    s.initializing = true;
    double latency = common::Number(Hub().Section(kSdk), "initLatency", 0.5);
    // The completion comes on the SDK's thread whatever the event switch says.
    Hub().Post(latency, [onComplete] {
        auto& st = AdMobState::Get();
        st.initializing = false;
        // Set when the completion runs, not when Initialize is called; loads made in between fail.
        st.initialized = true;
        Callback("MobileAds.InitializationComplete");
        if (onComplete) onComplete(InitializationStatus{{{"test", true}}});
    }, kSdk);
}
bool MobileAds::IsInitialized() { return AdMobState::Get().initialized; }
void MobileAds::SetRaiseAdEventsOnMainThread(bool value) {
    Call("MobileAds.RaiseAdEventsOnMainThread", {{"value", value}});
    AdMobState::Get().mainThreadEvents = value;
}
bool MobileAds::RaiseAdEventsOnMainThread() { return AdMobState::Get().mainThreadEvents; }

// Lets a handler running on the SDK's thread pass work on, whatever the event switch says.
void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> action) { Hub().Post(0, std::move(action)); }

void AppOpenAd::Load(const std::string& id, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<AppOpenAd>("app_open", id, request, std::move(callback));
}
void InterstitialAd::Load(const std::string& id, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<InterstitialAd>("interstitial", id, request, std::move(callback));
}
void RewardedAd::Load(const std::string& id, const AdRequest& request, LoadCallback callback) {
    LoadFullScreen<RewardedAd>("rewarded", id, request, std::move(callback));
}

void FullScreenAd::Destroy() {
    // Repeated calls do nothing and leave no second record.
    if (destroyed_) return;
    Call(kind_ + ".Destroy", {{"unit", IdTag(adUnitId_)}});
    destroyed_ = true;
}

// Starts the ad or reports a failure, in both cases through events posted later. Either way the ad
// is used up, so another try needs a new load.
void FullScreenAd::ShowAd(std::function<void(Reward)> onReward) {
    Call(kind_ + ".Show", {{"unit", IdTag(adUnitId_)}});
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    // Besides the ad's own state, any full-screen ad already showing makes this one fail.
    if (!CanShowAd() || !plan_ || plan_->plan.showFails || AdScreen::Get().showing()) {
        // The text is picked before shown_ is set below; otherwise a first failure would claim the
        // ad had already been shown.
        std::string msg = destroyed_ ? "The ad has been destroyed"
                          : shown_   ? "The ad has already been shown"
                                     : "The ad failed to show";
        shown_ = true;
        Raise(0, [weak, msg] {
            auto self = weak.lock();
            if (!self) return;
            Callback(self->kind_ + ".FullScreenContentFailed", {{"unit", IdTag(self->adUnitId_)}, {"message", msg}});
            self->OnAdFullScreenContentFailed(AdError(0, msg));
        });
        return;
    }
    shown_ = true;
    onScreen_ = true;
    const AdPlan& plan = plan_->plan;
    AdScreen::FullScreen ad;
    ad.format = kind_ == "app_open" ? "App Open" : kind_ == "rewarded" ? "Rewarded" : "Interstitial";
    ad.network = "AdMob / " + plan.network;
    ad.duration = plan.duration;
    ad.rewarded = kind_ == "rewarded";
    ad.watched = plan.watched;
    ad.closeButton = common::Flag(Hub().Section(kSdk), "closeButton", false);
    // Holds the ad weakly, so dropping the last owner before the close loses the reward and the
    // closed event.
    ad.onClosed = [weak, onReward](bool completed) {
        auto self = weak.lock();
        // Cleared at once, ahead of the posted events, so a late Click is ignored.
        if (self) self->onScreen_ = false;
        Raise(0, [weak, onReward, completed] {
            auto s = weak.lock();
            if (!s) return;
            // The reward comes before the closed event, so a closed handler can already count on
            // it.
            if (completed && onReward) {
                Callback(s->kind_ + ".UserEarnedReward", {{"unit", IdTag(s->adUnitId_)}});
                onReward(Reward{});
            }
            Callback(s->kind_ + ".FullScreenContentClosed", {{"unit", IdTag(s->adUnitId_)}});
            s->OnAdFullScreenContentClosed();
        });
    };
    AdScreen::Get().Show(std::move(ad));
    // Copied out because the action may run when plan_ is no longer there to be read.
    double revenue = plan.revenue;
    Raise(0, [weak, revenue] {
        auto s = weak.lock();
        if (!s) return;
        Callback(s->kind_ + ".FullScreenContentOpened", {{"unit", IdTag(s->adUnitId_)}});
        // Handlers hear opened, then impression, then paid, from a single action.
        s->OnAdFullScreenContentOpened();
        s->OnAdImpressionRecorded();
        Callback(s->kind_ + ".Paid", {{"unit", IdTag(s->adUnitId_)}, {"micros", ValueOf(revenue).Value}});
        s->OnAdPaid(ValueOf(revenue));
    });
}

void FullScreenAd::Click() {
    // Clicks count only between a successful ShowAd and the close.
    if (!onScreen_) return;
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    Raise(0, [weak] {
        auto s = weak.lock();
        if (!s) return;
        Callback(s->kind_ + ".Clicked", {{"unit", IdTag(s->adUnitId_)}});
        s->OnAdClicked();
    });
}

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
    // The key ("admob:1", "admob:2", ...) is how AdScreen tells this strip from others.
    key_ = "admob:" + std::to_string(++AdMobState::Get().banners);
    Call("BannerView.Create", {{"unit", IdTag(adUnitId_)}, {"size", std::to_string(size.Width) + "x" + std::to_string(size.Height)},
                               {"position", static_cast<int>(position)}});
}

BannerView::~BannerView() {
    // A banner may outlive the Runtime or its AdScreen, so both are looked up with a null check.
    if (auto* rt = eng::Runtime::CurrentOrNull())
        if (auto* screen = rt->FindSubsystem<AdScreen>()) screen->RemoveBanner(key_);
}

void BannerView::LoadAd(const AdRequest& request) {
    Call("BannerView.LoadAd", {{"unit", IdTag(adUnitId_)}, {"extras", request.Extras}});
    // A request during a pending load is recorded but otherwise ignored.
    if (destroyed_ || loading_) return;
    auto it = request.Extras.find("collapsible");
    // A non-empty "collapsible" extra makes the banner start expanded once loaded.
    collapsible_ = it != request.Extras.end() && !it->second.empty();
    loading_ = true;
    const char* format = collapsible_ ? "banner_collapsible" : "banner";
    AdPlan plan = common::PlanLoad(Hub(), kSdk, format, adUnitId_);
    bool online = Hub().Online();
    bool ready = AdMobState::Get().initialized;
    // The answer is applied only if this number is still the latest when it arrives.
    uint64_t gen = ++generation_;
    std::weak_ptr<BannerView> weak = weak_from_this();
    Raise(plan.latency, [weak, plan, online, ready, gen] {
        auto self = weak.lock();
        if (!self || self->destroyed_ || self->generation_ != gen) return;
        self->loading_ = false;
        std::optional<LoadAdError> error;
        if (!ready) error = LoadAdError(0, "Mobile Ads SDK is not initialized");
        else if (!online) error = LoadAdError(2, "Network error");
        else if (plan.result == AdPlan::Result::NoFill) error = LoadAdError(3, "No fill");
        else if (plan.result == AdPlan::Result::Error) error = LoadAdError(0, plan.message);
        if (error) {
            Callback("BannerView.LoadFailed", {{"unit", IdTag(self->adUnitId_)}, {"message", error->GetMessage()}});
            // A failed reload also takes down the banner that was showing before.
            self->loaded_ = false;
            self->UpdateStrip();
            self->OnBannerAdLoadFailed(*error);
            return;
        }
        self->loaded_ = true;
        self->revenue_ = plan.revenue;
        self->network_ = plan.network;
        self->expanded_ = self->collapsible_;
        Callback("BannerView.Loaded", {{"unit", IdTag(self->adUnitId_)}, {"collapsible", self->collapsible_}});
        self->UpdateStrip();
        self->OnBannerAdLoaded();
        // A hidden banner earns nothing on load; Show reports the payment when it appears.
        // visible_ is read after the loaded handler, which may have called Hide.
        if (self->visible_) self->Paid();
    });
}

void BannerView::Paid() {
    Callback("BannerView.Paid", {{"unit", IdTag(adUnitId_)}, {"micros", ValueOf(revenue_).Value}});
    OnAdPaid(ValueOf(revenue_));
}

// Rebuilds the whole strip from the current flags, so it has to follow each change to them.
void BannerView::UpdateStrip() {
    AdScreen::Banner strip;
    strip.network = "AdMob / " + (network_.empty() ? std::string("TestNetwork") : network_);
    strip.label = collapsible_ ? (expanded_ ? "collapsible (expanded)" : "collapsible") : "";
    strip.visible = visible_ && loaded_ && !destroyed_;
    // An expanded banner takes four times its height: 50 becomes 200.
    strip.height = static_cast<float>(collapsible_ && expanded_ ? size_.Height * 4 : size_.Height);
    AdScreen::Get().SetBanner(key_, strip);
}

void BannerView::Show() {
    Call("BannerView.Show", {{"unit", IdTag(adUnitId_)}});
    if (destroyed_) return;
    bool was = visible_;
    visible_ = true;
    UpdateStrip();
    // Going from hidden to visible counts as a new paid view, while a repeated Show does not.
    if (!was && loaded_) {
        std::weak_ptr<BannerView> weak = weak_from_this();
        Raise(0, [weak] {
            // Checked again because Hide may have run before this action.
            if (auto s = weak.lock(); s && s->visible_) s->Paid();
        });
    }
}

void BannerView::Hide() {
    Call("BannerView.Hide", {{"unit", IdTag(adUnitId_)}});
    visible_ = false;
    // Destroy has removed the strip, and an update would hand its key to AdScreen again.
    if (!destroyed_) UpdateStrip();
}

void BannerView::Destroy() {
    Call("BannerView.Destroy", {{"unit", IdTag(adUnitId_)}});
    // Also makes a pending load drop its answer when it arrives.
    destroyed_ = true;
    visible_ = false;
    AdScreen::Get().RemoveBanner(key_);
}

void BannerView::Click() {
    // A banner that is hidden or not loaded has nothing to click.
    if (!visible_ || !loaded_) return;
    std::weak_ptr<BannerView> weak = weak_from_this();
    Raise(0, [weak] {
        auto s = weak.lock();
        if (!s) return;
        Callback("BannerView.Clicked", {{"unit", IdTag(s->adUnitId_)}});
        s->OnAdClicked();
    });
}

void BannerView::CloseExpanded() {
    // The flag is cleared below, so a second call raises no second closed event.
    if (!collapsible_ || !expanded_) return;
    expanded_ = false;
    // Shrinks the strip to its normal height right away; the event follows later.
    UpdateStrip();
    std::weak_ptr<BannerView> weak = weak_from_this();
    Raise(0, [weak] {
        auto s = weak.lock();
        if (!s) return;
        Callback("BannerView.FullScreenContentClosed", {{"unit", IdTag(s->adUnitId_)}});
        s->OnAdFullScreenContentClosed();
    });
}

}  // namespace sdk::admob
