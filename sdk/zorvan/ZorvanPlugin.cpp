/*
 * Simulates an ad plugin that the game reaches by class and method name over the Java bridge.
 * RegisterPluginClasses installs the classes; a created ad object then receives "load" and "show"
 * through Invoke. Load takes its outcome from an AdPlan and reports it after the planned latency,
 * and a successful show puts the ad on the shared AdScreen. Listener calls are posted to the hub
 * under the "zorvan" name. A load succeeds only after "init" was given an application object.
 */
#include "sdk/zorvan/ZorvanPlugin.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Subsystem.hpp"
#include "sdk/common/AdPlan.hpp"
#include "sdk/common/AdScreen.hpp"
#include "sdk/javabridge/JavaBridge.hpp"

namespace sdk::zorvan {

using common::AdPlan;
using common::AdScreen;
using common::IdTag;
using common::Json;
using common::SdkHub;
using namespace javabridge;

namespace {
constexpr const char* kSdk = "zorvan";

// Holds the ads weakly, so it does not keep an object alive that its owner has released; lock()
// then gives null and the click hooks do nothing.
struct ZorvanState : eng::Subsystem {
    bool initialized = false;
    std::weak_ptr<JavaObject> shownInter;
    std::weak_ptr<JavaObject> banner;
    static ZorvanState& Get() { return eng::Runtime::Current().GetSubsystem<ZorvanState>(); }
};

SdkHub& Hub() { return SdkHub::Get(); }
// Posts the call instead of making it on the spot, with listener and arguments captured by value
// so they outlive the caller. A null listener gets neither a call nor a record.
void Callback(const std::shared_ptr<JavaProxy>& listener, const std::string& method, JavaArgs args, Json fields = {}) {
    if (!listener) return;
    Hub().Post(0, [listener, method, args, fields] {
        // The default for fields is a null Json, which is turned into an empty object before it is
        // recorded.
        Hub().Record(kSdk, "callback", method, fields.is_object() ? fields : Json::object());
        listener->Invoke(method, args);
    }, kSdk);
}

// Shared by both ad kinds: one loaded ad at a time.
class PluginAd : public JavaObject {
public:
    PluginAd(std::string cls, const char* format) : JavaObject(std::move(cls)), format_(format) {}
    bool loaded = false;
    bool loading = false;
    AdPlan plan;
    std::string adUnitId;
    std::shared_ptr<JavaProxy> showListener;
    uint64_t generation = 0;

    // Reads the unit id from args[1] and the listener from args[2]; either may be absent. args[0]
    // is not used here.
    void Load(JavaArgs& args) {
        adUnitId = args.size() > 1 ? AsString(args[1]) : "";
        auto listener = args.size() > 2 ? AsProxy(args[2]) : nullptr;
        Hub().Record(kSdk, "call", std::string(format_) + ".load", {{"unit", IdTag(adUnitId)}});
        // One load at a time: a call during a pending load is recorded, but it starts nothing and
        // its listener hears nothing.
        if (loading) return;
        loading = true;
        // An ad loaded earlier is given up as soon as a new load starts, so show fails until the
        // new one has arrived.
        loaded = false;
        plan = common::PlanLoad(Hub(), kSdk, format_, adUnitId);
        // Success is settled now and only announced later, so losing the connection during the
        // latency does not turn a fill into a failure.
        bool ok = ZorvanState::Get().initialized && Hub().Online() && !adUnitId.empty() &&
                  plan.result == AdPlan::Result::Fill;
        // The first matching cause wins: missing init, then no network, then whatever the plan
        // says.
        std::string message = !ZorvanState::Get().initialized ? "sdk not initialized"
                              : !Hub().Online()               ? "network error"
                                                              : plan.message;
        // A weak reference, so a pending load does not keep the ad alive; if the object is gone by
        // then, no callback is made.
        std::weak_ptr<JavaObject> weak = weak_from_this();
        uint64_t gen = ++generation;
        AdPlan p = plan;
        std::string id = adUnitId;
        Hub().Post(p.latency, [weak, gen, ok, p, id, listener, message] {
            auto self = std::static_pointer_cast<PluginAd>(weak.lock());
            if (!self || self->generation != gen) return;
            // Cleared before the listener is called, so a listener may start the next load from
            // inside its callback.
            self->loading = false;
            self->loaded = ok;
            Hub().Record(kSdk, "callback", ok ? "onAdLoaded" : "onAdFailedToLoad",
                         {{"unit", IdTag(id)}, {"revenue", ok ? p.revenue : 0.0}});
            if (!listener) return;
            // Calls the listener directly, because this code already runs as a posted task. On
            // failure, a plan code of 0 is reported as 3.
            if (ok) listener->Invoke("onAdLoaded", {id, p.network, p.revenue});
            else listener->Invoke("onAdFailedToLoad", {p.code ? p.code : 3, message});
        }, kSdk);
    }

    void Paid(const std::shared_ptr<JavaProxy>& listener) {
        // The arguments are positional: an interstitial sends "interstitial_unit", the unit id,
        // the network and the revenue, in that order.
        Callback(listener, "onAdRevenuePaidEvent",
                 {std::string(format_) + "_unit", adUnitId, plan.network, plan.revenue},
                 {{"unit", IdTag(adUnitId)}, {"revenue", plan.revenue}});
    }

protected:
    // Only the pointer is kept, so it must point to text that outlives the object, such as the
    // literals both subclasses pass.
    const char* format_;
};

class InterstitialPluginAd : public PluginAd {
public:
    InterstitialPluginAd() : PluginAd("ZorvanInterstitialPluginAd", "interstitial") {}

protected:
    // True means the method was recognised, even when the show itself failed; false is kept for
    // unknown names.
    bool Invoke(const std::string& method, JavaArgs& args, JavaValue&) override {
        if (method == "load") {
            Load(args);
            return true;
        }
        if (method != "show") return false;
        auto listener = args.size() > 1 ? AsProxy(args[1]) : nullptr;
        Hub().Record(kSdk, "call", "interstitial.show", {{"unit", IdTag(adUnitId)}});
        // A refused show also uses up the loaded ad, even when another ad on screen was the cause,
        // so the game must load again.
        if (!loaded || plan.showFails || AdScreen::Get().showing()) {
            loaded = false;
            Callback(listener, "onAdFailedToDisplayEvent", {});
            return true;
        }
        // One load pays for one show; a second show without a new load takes the failure branch.
        loaded = false;
        showListener = listener;
        ZorvanState::Get().shownInter = weak_from_this();
        AdScreen::FullScreen ad;
        ad.format = "Interstitial";
        ad.network = "Zorvan / " + plan.network;
        ad.duration = plan.duration;
        ad.closeButton = common::Flag(Hub().Section(kSdk), "closeButton", false);
        // Captures the listener and not the ad, so the hidden event still arrives if the plugin
        // object is released while the ad is on screen.
        ad.onClosed = [listener](bool) { Callback(listener, "onHiddenEvent", {}); };
        AdScreen::Get().Show(std::move(ad));
        Callback(listener, "onAdShowed", {});
        Paid(listener);
        return true;
    }
};

class BannerPluginAd : public PluginAd {
public:
    BannerPluginAd() : PluginAd("ZorvanBannerPluginAd", "banner") {}
    bool visible = false;
    // The same for each instance, so banner objects share one slot on the AdScreen and the last
    // one to update it wins.
    std::string key = "zorvan:banner";

    // Copies the current state to the screen; show and hide call it after changing visible.
    void Strip() {
        AdScreen::Banner b;
        b.network = "Zorvan / " + plan.network;
        b.visible = visible && loaded;
        AdScreen::Get().SetBanner(key, b);
    }

protected:
    bool Invoke(const std::string& method, JavaArgs& args, JavaValue&) override {
        // Whichever banner object was called last becomes the target of ClickBanner.
        ZorvanState::Get().banner = weak_from_this();
        if (method == "load") {
            Load(args);
            return true;
        }
        if (method == "show") {
            // The listener is the third argument here, as args[1] holds the margin; for an
            // interstitial it is the second.
            auto listener = args.size() > 2 ? AsProxy(args[2]) : nullptr;
            Hub().Record(kSdk, "call", "banner.show", {{"unit", IdTag(adUnitId)}, {"margin", args.size() > 1 ? AsInt(args[1]) : 0}});
            if (!loaded) {
                Callback(listener, "onAdFailedToDisplayEvent", {});
                return true;
            }
            bool was = visible;
            visible = true;
            showListener = listener;
            Strip();
            // Showing a banner that is already visible refreshes the strip and the listener but
            // reports no second display and no second revenue.
            if (!was) {
                Callback(listener, "onAdShowed", {});
                Paid(listener);
            }
            return true;
        }
        if (method == "hide") {
            Hub().Record(kSdk, "call", "banner.hide", {{"unit", IdTag(adUnitId)}});
            bool was = visible;
            visible = false;
            Strip();
            // Hide brings no listener, so the one from the last successful show is told, and only
            // if the banner was visible.
            if (was) Callback(showListener, "onHiddenEvent", {});
            return true;
        }
        return false;
    }
};

// Any name but the interstitial's gives a banner, so register only these two. The objects must be
// owned by shared_ptr, because weak_from_this depends on it.
std::shared_ptr<JavaObject> Make(const std::string& name) {
    if (name == "ZorvanInterstitialPluginAd") return std::make_shared<InterstitialPluginAd>();
    return std::make_shared<BannerPluginAd>();
}
}  // namespace

void RegisterPluginClasses() {
    for (std::string prefix : {"", "com.zorvan.ads."}) {
        JavaBridge::Register(prefix + "ZVAdsPlugin",
                             {nullptr,
                              [](const std::string& method, JavaArgs& args, JavaValue&) {
                                  if (method != "init") return false;
                                  bool ok = !args.empty() && AsObject(args[0]) != nullptr;
                                  Hub().Record(kSdk, "call", "init", {{"application", ok}});
                                  if (!ok) eng::LogError("Zorvan: init without an application");
                                  // Follows the latest call: an init without an application also
                                  // undoes an earlier good one.
                                  ZorvanState::Get().initialized = ok;
                                  return true;
                              },
                              nullptr});
        // The class name is captured by value, because the loop variable is gone by the time the
        // bridge creates an object.
        for (std::string cls : {"ZorvanInterstitialPluginAd", "ZorvanBannerPluginAd"})
            JavaBridge::Register(prefix + cls, {[cls](JavaArgs&) { return Make(cls); }, nullptr, nullptr});
    }
}

void ClickShownInterstitial() {
    auto ad = std::static_pointer_cast<PluginAd>(ZorvanState::Get().shownInter.lock());
    // shownInter is not cleared when the ad closes, so the screen check keeps a late tap from
    // reaching the listener.
    if (ad && AdScreen::Get().showing()) Callback(ad->showListener, "onAdClicked", {});
}

void ClickBanner() {
    // The cast relies on BannerPluginAd being the only class that stores itself in this field.
    auto b = std::static_pointer_cast<BannerPluginAd>(ZorvanState::Get().banner.lock());
    if (b && b->visible && b->loaded) Callback(b->showListener, "onAdClicked", {});
}

}  // namespace sdk::zorvan
