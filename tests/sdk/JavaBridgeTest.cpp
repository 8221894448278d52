/*
 * Exercises an ad plugin and Android toasts through a bridge where classes and methods are found
 * by name and arguments travel as variant values. Listener proxies turn incoming callbacks into
 * text lines with the thread they ran on, and the tests compare those lines after stepping frames.
 * The ad tests share a fixture that fetches the activity and initializes the plugin first, since
 * load and show take that activity as an argument.
 */
#include <gtest/gtest.h>

#include "sdk/common/AdScreen.hpp"
#include "sdk/common/SdkHub.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "sdk/javabridge/JavaBridge.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace sdk::javabridge;
using sdk::common::AdScreen;
using sdk::common::Json;
using sdk::common::SdkHub;

namespace {
// Writes callbacks as "method@thread" into a vector it does not own, so that vector must outlive
// the calls made on it.
struct Listener : JavaProxy {
    std::vector<std::string>* seen;
    Listener(std::string iface, std::vector<std::string>* s) : JavaProxy(std::move(iface)), seen(s) {}
    JavaValue Invoke(const std::string& method, JavaArgs args) override {
        std::string line = method + "@" + SdkHub::ThreadName();
        // The three-argument form carries the network at index 1 and the revenue at index 2.
        // std::to_string prints six decimals, so 0.003 is seen as "0.003000".
        if (method == "onAdLoaded" && args.size() == 3) line += " " + AsString(args[1]) + " " + std::to_string(AsDouble(args[2]));
        seen->push_back(line);
        return {};
    }
};

struct ZorvanFixture : ::testing::Test {
    eng::test::Runtime rt;
    std::vector<std::string> seen;
    std::shared_ptr<JavaObject> activity;
    // Listeners made here write to the same vector, so load and show callbacks end up in one
    // sequence whose order can be compared.
    std::shared_ptr<JavaProxy> Make(const char* iface) { return std::make_shared<Listener>(iface, &seen); }
    void TearDown() override { sdk::common::SdkProfile::Reset(); }
    void SetUp() override {
        // The banner script makes the first load fail and the second fill, which lets one test
        // walk through both outcomes.
        SdkHub::Get().SetProfile(Json::parse(R"({"zorvan": {"interstitial": {"latency": 0.5, "duration": 1, "revenue": 0.003,
            "network": "Direct"}, "banner": {"latency": 0.5, "script": ["error", "fill"]}}})"));
        activity = AsObject(JavaClass(JavaBridge::kPlayerClass).GetStatic("currentActivity"));
        // A fatal failure here leaves SetUp before the activity is dereferenced, and the test body
        // is then skipped.
        ASSERT_TRUE(activity);
        JavaClass("ZVAdsPlugin").CallStatic("init", {activity->Call("getApplication")});
    }
};
}  // namespace

TEST_F(ZorvanFixture, InterstitialLoadsShowsPaysAndHidesThroughItsListeners) {
    auto inter = JavaClass("ZorvanInterstitialPluginAd").New();
    ASSERT_TRUE(inter);
    // Showing without a loaded ad is answered through the listener on the next frame, not by a
    // return value or an exception.
    inter->Call("show", {activity, Make("ZorvanAdShowListener")});
    rt.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"onAdFailedToDisplayEvent@zorvan"}));
    // Cleared so that the checks below see the load callbacks alone.
    seen.clear();
    inter->Call("load", {activity, std::string("inter-id"), Make("ZorvanAdLoadListener")});
    rt.Steps(30);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "onAdLoaded@zorvan Direct 0.003000");
    seen.clear();
    inter->Call("show", {activity, Make("ZorvanAdShowListener")});
    rt.Step();
    EXPECT_TRUE(AdScreen::Get().showing());
    // Enough frames for the 1 s ad to end. Revenue is reported between the showed and hidden
    // callbacks.
    rt.Steps(60);
    EXPECT_EQ(seen, (std::vector<std::string>{"onAdShowed@zorvan", "onAdRevenuePaidEvent@zorvan", "onHiddenEvent@zorvan"}));
}

TEST_F(ZorvanFixture, BannerShowsOnlyWhenLoadedAndReportsItsHide) {
    auto banner = JavaClass("ZorvanBannerPluginAd").New();
    banner->Call("load", {activity, std::string("banner-id"), Make("ZorvanAdLoadListener")});
    rt.Steps(30);
    EXPECT_EQ(seen.back(), "onAdFailedToLoad@zorvan");
    // The first load failed, so this show has nothing to display and the strip stays empty.
    banner->Call("show", {activity, 30, Make("ZorvanAdShowListener")});
    rt.Step();
    EXPECT_EQ(seen.back(), "onAdFailedToDisplayEvent@zorvan");
    EXPECT_TRUE(AdScreen::Get().VisibleBanners().empty());
    // The same object can be loaded again after a failure; this load takes the script's second
    // entry, "fill".
    banner->Call("load", {activity, std::string("banner-id"), Make("ZorvanAdLoadListener")});
    rt.Steps(30);
    banner->Call("show", {activity, 30, Make("ZorvanAdShowListener")});
    rt.Step();
    EXPECT_EQ(AdScreen::Get().VisibleBanners().size(), 1u);
    // The hide call takes no listener, so its event arrives through one handed over earlier.
    banner->Call("hide");
    rt.Step();
    EXPECT_EQ(seen.back(), "onHiddenEvent@zorvan");
    EXPECT_TRUE(AdScreen::Get().VisibleBanners().empty());
}

TEST(JavaBridge, UnknownClassesAndMethodsLogAndToastsShow) {
    eng::test::Runtime rt;
    // Lookup failures do not throw: a missing class gives a null object and an error log, and a
    // missing method on a real object gives an error log.
    EXPECT_EQ(JavaClass("com.example.Missing").New(), nullptr);
    EXPECT_TRUE(rt.logs().Contains("class not found", eng::LogLevel::Error));
    auto activity = JavaBridge::CurrentActivity();
    activity->Call("noSuchMethod");
    EXPECT_TRUE(rt.logs().Contains("no method noSuchMethod", eng::LogLevel::Error));
    // makeText only builds the toast; the text reaches the screen after show and a frame, and is
    // gone 150 frames later.
    auto toast = AsObject(JavaClass("android.widget.Toast").CallStatic("makeText", {activity, std::string("Ads Is Not Ready"), 0}));
    ASSERT_TRUE(toast);
    toast->Call("show");
    rt.Step();
    EXPECT_EQ(AdScreen::Get().toast(), "Ads Is Not Ready");
    rt.Steps(150);
    EXPECT_EQ(AdScreen::Get().toast(), "");
}
