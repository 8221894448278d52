/*
 * Plays the part of the MAX ad SDK: it takes load and show calls, decides their outcome from an ad
 * plan and reports back through events. The static MaxSdk methods record each command and act on
 * MaxService, which keeps one Unit per ad unit id. A load posts Answer after the planned latency;
 * a fill makes the unit ready, and Show uses that ad up and hands it to AdScreen. Banners instead
 * stay ready while visible and reload on a timer. SDK events are posted to the "max" worker, so
 * handlers do not run inside the call that caused them.
 */
#include "sdk/max/MaxSdk.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "sdk/common/AdPlan.hpp"
#include "sdk/common/AdScreen.hpp"

namespace sdk::max {

using common::AdPlan;
using common::AdScreen;
using common::IdTag;
using common::SdkHub;

namespace {

constexpr const char* kSdk = "max";
constexpr const char* kThread = "max";

enum class Kind { Interstitial, Rewarded, Banner };

struct Unit {
    Kind kind = Kind::Interstitial;
    // A load is out from the request until Answer clears this; ready then holds until Show or a
    // banner refresh takes the ad.
    bool loading = false;
    bool ready = false;
    bool showing = false;
    // The plan of the latest load. It decides the load's answer and also how the show goes:
    // failure, duration and whether it is watched.
    AdPlan plan;
    AdInfo info;
    std::map<std::string, std::string> extras;
    std::map<std::string, Json> localExtras;
    // banners
    bool created = false;
    bool visible = false;
    bool autoRefresh = false;
    uint64_t generation = 0;  // a destroyed or recreated banner drops its pending work
};

const char* FormatKey(Kind k) { return k == Kind::Interstitial ? "interstitial" : k == Kind::Rewarded ? "rewarded" : "banner"; }
const char* FormatText(Kind k) { return k == Kind::Interstitial ? "INTER" : k == Kind::Rewarded ? "REWARDED" : "BANNER"; }

// The SDK's state in this runtime. Its callbacks run on the "max" worker thread.
class MaxService : public eng::Subsystem {
public:
    eng::Event<SdkConfiguration> initialized;
    FullScreenEvents interstitial;
    RewardedEvents rewarded;
    BannerEvents banner;

    bool keySet = false;
    bool initializing = false;
    bool initializedFlag = false;
    // -1 means never set, 0 refused and 1 given, which lets IsUserConsentSet tell a refusal from
    // no answer.
    int consent = -1;
    std::map<std::string, std::string> extras;
    std::map<std::string, Unit> units;
    // Holds accepted loads only, each with the local extras as they were before the bid was
    // removed; ignored loads appear just in the call log.
    std::vector<LoadRecord> loads;
    std::string shownUnit;

    static MaxService& Get() { return eng::Runtime::Current().GetSubsystem<MaxService>(); }
    SdkHub& hub() { return SdkHub::Get(); }

    void Call(std::string_view name, Json fields = Json::object()) { hub().Record(kSdk, "call", name, std::move(fields)); }
    void Callback(std::string_view name, Json fields = Json::object()) {
        hub().Record(kSdk, "callback", name, std::move(fields));
    }

    // Banners must not come here: every kind except rewarded gets the interstitial events.
    FullScreenEvents& EventsOf(Kind k) { return k == Kind::Rewarded ? rewarded : interstitial; }

    Unit& UnitOf(const std::string& id, Kind k) {
        // Creates the unit on first use. References stay valid while other units are added, since
        // a map does not move its entries.
        Unit& u = units[id];
        u.kind = k;
        return u;
    }

    void Load(const std::string& id, Kind k) {
        Unit& u = UnitOf(id, k);
        Json fields{{"unit", IdTag(id)}, {"format", FormatKey(k)}};
        Json carried = Json::object();
        // Texts are logged as they are; other values become a placeholder, so an object passed as
        // an extra does not fill the log.
        for (auto& [key, value] : u.localExtras) carried[key] = value.is_string() ? value : Json("<object>");
        if (!carried.empty()) fields["localExtras"] = carried;
        Call(k == Kind::Interstitial ? "LoadInterstitial" : k == Kind::Rewarded ? "LoadRewardedAd" : "LoadBanner", fields);
        // Only a warning: the load goes on and can still fill.
        if (!initializedFlag) eng::LogWarning("MAX: load before the SDK finished initialising");
        if (u.loading || u.ready) return;  // the SDK ignores a load while one is out or an ad waits
        loads.push_back({id, hub().Now(), u.localExtras});
        // An Amazon bid answers one auction only.
        u.localExtras.erase("amazon_ad_response");
        u.localExtras.erase("amazon_ad_error");
        u.loading = true;
        u.plan = common::PlanLoad(hub(), kSdk, FormatKey(k), id);
        uint64_t gen = u.generation;
        AdPlan plan = u.plan;
        // The network state is read at the time of the request, so losing the connection during
        // the latency does not change the answer.
        bool online = hub().Online();
        hub().Post(plan.latency, [this, id, k, plan, gen, online] { Answer(id, k, plan, gen, online); }, kThread);
    }

    void Answer(const std::string& id, Kind k, const AdPlan& plan, uint64_t gen, bool online) {
        auto it = units.find(id);
        // A banner destroyed or created again since the request has a higher generation, and its
        // old answer is dropped without an event.
        if (it == units.end() || it->second.generation != gen) return;
        Unit& u = it->second;
        // Cleared before any event fires, so a failure handler may call Load again at once.
        u.loading = false;
        if (!online || plan.result != AdPlan::Result::Fill) {
            ErrorInfo e;
            // Being offline wins over the plan: offline gives -1009 even if a fill was planned,
            // online no fill gives 204, and any other failure gives -5001.
            e.code = online ? (plan.result == AdPlan::Result::NoFill ? 204 : -5001) : -1009;
            e.message = online ? (plan.result == AdPlan::Result::NoFill ? "No Fill" : "Ad failed to load")
                               : "No network connection";
            e.mediatedNetworkErrorCode = plan.code;
            e.mediatedNetworkErrorMessage = online ? plan.message : "";
            Callback("OnAdLoadFailedEvent", {{"unit", IdTag(id)}, {"format", FormatKey(k)}, {"code", e.code},
                                            {"message", e.message}});
            if (k == Kind::Banner) banner.OnAdLoadFailedEvent(id, e);
            else EventsOf(k).OnAdLoadFailedEvent(id, e);
            // A failed banner waits a full refresh interval before it tries again.
            if (k == Kind::Banner && u.autoRefresh) ScheduleRefresh(id);
            return;
        }
        // Set before the loaded event so that a handler can show the ad straight away.
        u.ready = true;
        u.info = AdInfo{id, FormatText(k), plan.network, "placement-" + IdTag(id).substr(1, 4), "", "creative-1",
                        plan.revenue};
        Callback("OnAdLoadedEvent", {{"unit", IdTag(id)}, {"format", FormatKey(k)}, {"network", plan.network},
                                     {"revenue", plan.revenue}});
        if (k == Kind::Banner) {
            banner.OnAdLoadedEvent(id, u.info);
            // Read after the event, so a handler that hides or destroys the banner also prevents
            // the impression, and one that stops refreshing prevents the next timer.
            if (u.visible) BannerImpression(id);
            if (u.autoRefresh) ScheduleRefresh(id);
        } else {
            EventsOf(k).OnAdLoadedEvent(id, u.info);
        }
    }

    void Show(const std::string& id, Kind k, const std::string& placement) {
        Call(k == Kind::Interstitial ? "ShowInterstitial" : "ShowRewardedAd",
             {{"unit", IdTag(id)}, {"placement", placement}});
        Unit& u = UnitOf(id, k);
        // A copy for this showing. The unit may load its next ad while this one is on screen,
        // which overwrites u.info, but the later events must still describe the ad shown.
        AdInfo info = u.info;
        info.placement = placement;
        auto fail = [this, id, k, info](int code, std::string msg) {
            hub().Post(0, [this, id, k, info, code, msg] {
                Callback("OnAdDisplayFailedEvent", {{"unit", IdTag(id)}, {"code", code}, {"message", msg}});
                ErrorInfo e{code, msg, 0, ""};
                EventsOf(k).OnAdDisplayFailedEvent(id, e, info);
            }, kThread);
        };
        if (!u.ready || u.showing) return fail(-24, "Ad not ready");
        // The ad is used up before the next check, so a display failure with -23 also needs a new
        // load. A show refused with -24 leaves the unit as it was.
        u.ready = false;
        if (u.plan.showFails || AdScreen::Get().showing()) return fail(-23, "Failed to display ad");
        u.showing = true;
        shownUnit = id;
        AdScreen::FullScreen ad;
        ad.format = k == Kind::Interstitial ? "Interstitial" : "Rewarded";
        ad.network = "MAX / " + u.plan.network;
        ad.placement = placement;
        ad.duration = u.plan.duration;
        ad.rewarded = k == Kind::Rewarded;
        ad.watched = u.plan.watched;
        ad.closeButton = common::Flag(hub().Section(kSdk), "closeButton", false);
        ad.onClosed = [this, id, k, info](bool completed) {
            hub().Post(0, [this, id, k, info, completed] {
                // State is cleared before the events, so the hidden handler can show the unit
                // again if another ad is ready.
                auto it = units.find(id);
                if (it != units.end()) it->second.showing = false;
                if (shownUnit == id) shownUnit.clear();
                // The reward comes before the hidden event and only for a rewarded ad watched to
                // completion; closing early gives just the hidden event.
                if (k == Kind::Rewarded && completed) {
                    Callback("OnAdReceivedRewardEvent", {{"unit", IdTag(id)}});
                    rewarded.OnAdReceivedRewardEvent(id, Reward{}, info);
                }
                Callback("OnAdHiddenEvent", {{"unit", IdTag(id)}, {"completed", completed}});
                EventsOf(k).OnAdHiddenEvent(id, info);
            }, kThread);
        };
        AdScreen::Get().Show(std::move(ad));
        hub().Post(0, [this, id, k, info] {
            Callback("OnAdDisplayedEvent", {{"unit", IdTag(id)}});
            EventsOf(k).OnAdDisplayedEvent(id, info);
            Callback("OnAdRevenuePaidEvent", {{"unit", IdTag(id)}, {"revenue", info.revenue}});
            EventsOf(k).OnAdRevenuePaidEvent(id, info);
        }, kThread);
    }

    // Reports revenue once for each new fill that arrives while the banner is visible, and again
    // when ShowBanner turns a filled banner visible.
    void BannerImpression(const std::string& id) {
        Unit& u = units[id];
        AdInfo info = u.info;
        Callback("OnAdRevenuePaidEvent", {{"unit", IdTag(id)}, {"format", "banner"}, {"revenue", info.revenue}});
        banner.OnAdRevenuePaidEvent(id, info);
    }

    void ScheduleRefresh(const std::string& id) {
        double every = common::PlanNumber(hub(), kSdk, "banner", id, "refresh", 30);
        // Without a setting the interval is 30 seconds; zero or less turns timed reloads off.
        if (every <= 0) return;
        uint64_t gen = units[id].generation;
        hub().Post(every, [this, id, gen] {
            auto it = units.find(id);
            // Checked again when the timer fires, since the banner may have been stopped,
            // destroyed or created again while it waited.
            if (it == units.end() || it->second.generation != gen || !it->second.autoRefresh) return;
            // With ready false, Run takes the strip down at the next Input phase, and it returns
            // when the new load fills.
            it->second.ready = false;
            RefreshBanner(id);
        });
    }

    void RefreshBanner(const std::string& id) {
        Unit& u = units[id];
        // Unlike Load, this looks only at loading and not at ready; callers come here with no ad
        // waiting. The request is added to loads but not recorded as an SDK call.
        if (u.loading) return;
        u.loading = true;
        loads.push_back({id, hub().Now(), u.localExtras});
        u.localExtras.erase("amazon_ad_response");
        u.localExtras.erase("amazon_ad_error");
        u.plan = common::PlanLoad(hub(), kSdk, "banner", id);
        AdPlan plan = u.plan;
        uint64_t gen = u.generation;
        bool online = hub().Online();
        hub().Post(plan.latency, [this, id, plan, gen, online] { Answer(id, Kind::Banner, plan, gen, online); },
                   kThread);
    }

    void UpdateStrip(const std::string& id) {
        Unit& u = units[id];
        // Run and DestroyBanner build the same key, so a change here must be made there too, or
        // strips would be left behind.
        std::string key = "max:" + IdTag(id);
        AdScreen::Banner strip;
        strip.network = "MAX / " + u.plan.network;
        strip.visible = u.visible && u.ready;
        AdScreen::Get().SetBanner(key, strip);
    }

    void Run(eng::FramePhase phase) override {
        if (phase != eng::FramePhase::Input) return;
        for (auto& [id, u] : units)
            if (u.kind == Kind::Banner && u.created) {
                bool on = u.visible && u.ready;
                if (AdScreen::Get().BannerVisible("max:" + IdTag(id)) != on) UpdateStrip(id);
            }
    }
};

}  // namespace

eng::Event<SdkConfiguration>& MaxSdkCallbacks::OnSdkInitializedEvent() { return MaxService::Get().initialized; }
FullScreenEvents& MaxSdkCallbacks::Interstitial() { return MaxService::Get().interstitial; }
RewardedEvents& MaxSdkCallbacks::Rewarded() { return MaxService::Get().rewarded; }
BannerEvents& MaxSdkCallbacks::Banner() { return MaxService::Get().banner; }

void MaxSdk::SetSdkKey(const std::string& key) {
    auto& s = MaxService::Get();
    // Only whether a key was given is kept; the key itself is neither stored nor logged.
    s.keySet = !key.empty();
    s.Call("SetSdkKey", {{"key", key.empty() ? "<empty>" : "<set>"}});
}

void MaxSdk::InitializeSdk() {
    auto& s = MaxService::Get();
    s.Call("InitializeSdk");
    // Repeated calls do nothing while one is pending or after success. A failed start leaves both
    // flags false, so it can be tried again.
    if (s.initializing || s.initializedFlag) return;
    if (!s.keySet) eng::LogError("MAX: InitializeSdk without an SDK key");
    s.initializing = true;
    double latency = common::Number(s.hub().Section(kSdk), "initLatency", 0.5);
    // Fixed at the call: setting a key during the latency does not rescue a start made without
    // one.
    bool ok = s.keySet;
    s.hub().Post(latency, [&s, ok] {
        s.initializing = false;
        // Set before the event, so a handler already sees IsInitialized as true on success.
        s.initializedFlag = ok;
        s.Callback("OnSdkInitializedEvent", {{"success", ok}});
        s.initialized(SdkConfiguration{ok, "US"});
    }, kThread);
}

bool MaxSdk::IsInitialized() { return MaxService::Get().initializedFlag; }

void MaxSdk::SetExtraParameter(const std::string& key, const std::string& value) {
    auto& s = MaxService::Get();
    // The log gets the number of comma-separated values instead of the text: "a,b,c" has two
    // commas and gives 3, an empty text gives 0.
    s.Call("SetExtraParameter", {{"key", key}, {"values", std::count(value.begin(), value.end(), ',') + (value.empty() ? 0 : 1)}});
    s.extras[key] = value;
}

void MaxSdk::SetHasUserConsent(bool consent) {
    auto& s = MaxService::Get();
    s.Call("SetHasUserConsent", {{"consent", consent}});
    s.consent = consent ? 1 : 0;
}
bool MaxSdk::HasUserConsent() { return MaxService::Get().consent == 1; }
bool MaxSdk::IsUserConsentSet() { return MaxService::Get().consent >= 0; }

void MaxSdk::LoadInterstitial(const std::string& id) { MaxService::Get().Load(id, Kind::Interstitial); }
bool MaxSdk::IsInterstitialReady(const std::string& id) {
    auto& u = MaxService::Get().units;
    // Uses find because indexing would create a unit just by asking about it. IsRewardedAdReady
    // relies on this too, as the kind is not checked.
    auto it = u.find(id);
    return it != u.end() && it->second.ready;
}
void MaxSdk::ShowInterstitial(const std::string& id, const std::string& placement) {
    MaxService::Get().Show(id, Kind::Interstitial, placement);
}
void MaxSdk::SetInterstitialExtraParameter(const std::string& id, const std::string& key, const std::string& value) {
    auto& s = MaxService::Get();
    s.Call("SetInterstitialExtraParameter", {{"unit", IdTag(id)}, {"key", key}, {"value", value}});
    s.UnitOf(id, Kind::Interstitial).extras[key] = value;
}
void MaxSdk::SetInterstitialLocalExtraParameter(const std::string& id, const std::string& key, const Json& value) {
    auto& s = MaxService::Get();
    // Only the key is recorded here; the value shows up in the log when Load sends it.
    s.Call("SetInterstitialLocalExtraParameter", {{"unit", IdTag(id)}, {"key", key}});
    s.UnitOf(id, Kind::Interstitial).localExtras[key] = value;
}

void MaxSdk::LoadRewardedAd(const std::string& id) { MaxService::Get().Load(id, Kind::Rewarded); }
bool MaxSdk::IsRewardedAdReady(const std::string& id) { return IsInterstitialReady(id); }
void MaxSdk::ShowRewardedAd(const std::string& id, const std::string& placement) {
    MaxService::Get().Show(id, Kind::Rewarded, placement);
}
void MaxSdk::SetRewardedAdExtraParameter(const std::string& id, const std::string& key, const std::string& value) {
    auto& s = MaxService::Get();
    s.Call("SetRewardedAdExtraParameter", {{"unit", IdTag(id)}, {"key", key}, {"value", value}});
    s.UnitOf(id, Kind::Rewarded).extras[key] = value;
}
void MaxSdk::SetRewardedAdLocalExtraParameter(const std::string& id, const std::string& key, const Json& value) {
    auto& s = MaxService::Get();
    s.Call("SetRewardedAdLocalExtraParameter", {{"unit", IdTag(id)}, {"key", key}});
    s.UnitOf(id, Kind::Rewarded).localExtras[key] = value;
}

void MaxSdk::CreateBanner(const std::string& id, BannerPosition position) {
    auto& s = MaxService::Get();
    s.Call("CreateBanner", {{"unit", IdTag(id)}, {"position", static_cast<int>(position)}});
    Unit& u = s.UnitOf(id, Kind::Banner);
    u.generation++;
    u.created = true;
    // The new generation makes Answer drop a load still out, so loading must be cleared here;
    // nothing else would do it, and RefreshBanner would keep returning early.
    u.loading = u.ready = false;
    s.UpdateStrip(id);
}
void MaxSdk::SetBannerExtraParameter(const std::string& id, const std::string& key, const std::string& value) {
    auto& s = MaxService::Get();
    s.Call("SetBannerExtraParameter", {{"unit", IdTag(id)}, {"key", key}, {"value", value}});
    s.UnitOf(id, Kind::Banner).extras[key] = value;
}
void MaxSdk::SetBannerLocalExtraParameter(const std::string& id, const std::string& key, const Json& value) {
    auto& s = MaxService::Get();
    s.Call("SetBannerLocalExtraParameter", {{"unit", IdTag(id)}, {"key", key}});
    s.UnitOf(id, Kind::Banner).localExtras[key] = value;
}
void MaxSdk::SetBannerBackgroundColor(const std::string& id, eng::Color color) {
    MaxService::Get().Call("SetBannerBackgroundColor", {{"unit", IdTag(id)}, {"rgba", {color.r, color.g, color.b, color.a}}});
}
void MaxSdk::StartBannerAutoRefresh(const std::string& id) {
    auto& s = MaxService::Get();
    s.Call("StartBannerAutoRefresh", {{"unit", IdTag(id)}});
    Unit& u = s.UnitOf(id, Kind::Banner);
    // Ignored until CreateBanner has been called, as in ShowBanner.
    if (!u.created) return;
    bool first = !u.autoRefresh;
    u.autoRefresh = true;
    // Loads at once only when refresh is being turned on and no ad is filled. Repeated calls while
    // it is on do nothing.
    if (first && !u.ready) s.RefreshBanner(id);
}
void MaxSdk::StopBannerAutoRefresh(const std::string& id) {
    auto& s = MaxService::Get();
    s.Call("StopBannerAutoRefresh", {{"unit", IdTag(id)}});
    s.UnitOf(id, Kind::Banner).autoRefresh = false;
}
void MaxSdk::ShowBanner(const std::string& id) {
    auto& s = MaxService::Get();
    s.Call("ShowBanner", {{"unit", IdTag(id)}});
    Unit& u = s.UnitOf(id, Kind::Banner);
    if (!u.created) return;
    bool wasVisible = u.visible;
    u.visible = true;
    s.UpdateStrip(id);
    // Showing a visible banner again reports no second impression. If no ad is filled yet, Answer
    // reports it when one arrives.
    if (!wasVisible && u.ready) {
        s.hub().Post(0, [&s, id] { s.BannerImpression(id); }, kThread);
    }
}
void MaxSdk::HideBanner(const std::string& id) {
    auto& s = MaxService::Get();
    s.Call("HideBanner", {{"unit", IdTag(id)}});
    Unit& u = s.UnitOf(id, Kind::Banner);
    u.visible = false;
    // Without this check, hiding a banner that was never created would add a strip to AdScreen.
    if (u.created) s.UpdateStrip(id);
}
void MaxSdk::DestroyBanner(const std::string& id) {
    auto& s = MaxService::Get();
    s.Call("DestroyBanner", {{"unit", IdTag(id)}});
    Unit& u = s.UnitOf(id, Kind::Banner);
    // The unit is kept in the map so that this count goes on. If it were erased, a banner created
    // as generation 1 would be followed by another generation 1, and a late answer for the first
    // would be taken for the second.
    u.generation++;
    u.created = u.visible = u.ready = u.loading = u.autoRefresh = false;
    common::AdScreen::Get().RemoveBanner("max:" + IdTag(id));
}

std::vector<LoadRecord> MaxSdk::Loads() { return MaxService::Get().loads; }
// Reads back what SetExtraParameter stored; a key never set and a key set to an empty text look
// the same.
std::string MaxSdk::ExtraParameter(const std::string& key) {
    auto& e = MaxService::Get().extras;
    auto it = e.find(key);
    return it == e.end() ? "" : it->second;
}
std::string MaxSdk::AdUnitExtraParameter(const std::string& id, const std::string& key) {
    auto& u = MaxService::Get().units;
    auto it = u.find(id);
    if (it == u.end()) return "";
    auto e = it->second.extras.find(key);
    return e == it->second.extras.end() ? "" : e->second;
}
// True only when the banner is created, asked to be visible and filled; ClickBanner ignores clicks
// otherwise.
bool MaxSdk::BannerShown(const std::string& id) {
    auto& u = MaxService::Get().units;
    auto it = u.find(id);
    return it != u.end() && it->second.created && it->second.visible && it->second.ready;
}
void MaxSdk::ClickShownAd() {
    auto& s = MaxService::Get();
    if (s.shownUnit.empty()) return;
    // Copied now because the ad may close, clearing shownUnit, before the posted click runs.
    std::string id = s.shownUnit;
    Kind k = s.units[id].kind;
    AdInfo info = s.units[id].info;
    s.hub().Post(0, [&s, id, k, info] {
        s.Callback("OnAdClickedEvent", {{"unit", IdTag(id)}});
        s.EventsOf(k).OnAdClickedEvent(id, info);
    }, kThread);
}
void MaxSdk::ClickBanner(const std::string& id) {
    auto& s = MaxService::Get();
    if (!BannerShown(id)) return;
    AdInfo info = s.units[id].info;
    s.hub().Post(0, [&s, id, info] {
        s.Callback("OnAdClickedEvent", {{"unit", IdTag(id)}, {"format", "banner"}});
        s.banner.OnAdClickedEvent(id, info);
    }, kThread);
}

bool MaxSdkUtils::IsTablet() { return common::Flag(SdkHub::Get().Section("device"), "tablet", false); }

}  // namespace sdk::max
