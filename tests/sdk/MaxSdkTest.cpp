/*
 * Checks the mediation SDK's life from initialization through loads, shows, rewards and banners,
 * and the bid requests that run beside it. A fixture installs the profile, subscribes to the
 * static callback groups and initializes, so tests start ready and with an empty event list.
 * Handlers append short text lines to that list, and tests step the frame clock to just before and
 * just after a configured time to prove when something happens. Ads must be loaded and ready
 * before they are shown, and a shown interstitial has to be loaded again.
 */
#include <gtest/gtest.h>

#include "sdk/amazon/AmazonAds.hpp"
#include "sdk/common/AdScreen.hpp"
#include "sdk/max/MaxSdk.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace sdk::max;
using sdk::common::AdScreen;
using sdk::common::Json;
using sdk::common::SdkHub;

namespace {
struct MaxFixture : ::testing::Test {
    eng::test::Runtime rt;
    std::vector<std::string> events;
    void TearDown() override { sdk::common::SdkProfile::Reset(); }
    void SetUp() override {
        // Unit entries override or script what the format sections give: "I" fails once and then
        // fills, and "R2" is watched for none of its duration. The bid section fills first and
        // errors second, in the order the requests are made.
        SdkHub::Get().SetProfile(Json::parse(R"({
          "max": {"initLatency": 0.5,
                  "interstitial": {"latency": 1, "duration": 2, "revenue": 0.002},
                  "rewarded": {"latency": 1, "duration": 3},
                  "banner": {"latency": 0.5, "refresh": 0, "revenue": 0.0001},
                  "units": {"I": {"script": ["error", "fill"]}, "R2": {"watched": 0}}},
          "amazon": {"video": {"latency": 0.3, "script": ["fill", "error"]}}})"));
        auto& i = MaxSdkCallbacks::Interstitial();
        i.OnAdLoadedEvent.Add([this](std::string id, AdInfo info) {
            // Format and thread are written for interstitial loads so that a test can check both
            // with one string.
            events.push_back("loaded " + id + " " + info.adFormat + "@" + SdkHub::ThreadName());
        });
        i.OnAdLoadFailedEvent.Add([this](std::string id, ErrorInfo) { events.push_back("failed " + id); });
        i.OnAdHiddenEvent.Add([this](std::string id, AdInfo) { events.push_back("hidden " + id); });
        i.OnAdRevenuePaidEvent.Add([this](std::string id, AdInfo info) {
            // Cuts the six-decimal text to five characters: "0.002000" becomes "0.002".
            events.push_back("revenue " + id + " " + std::to_string(info.revenue).substr(0, 5));
        });
        auto& r = MaxSdkCallbacks::Rewarded();
        r.OnAdLoadedEvent.Add([this](std::string id, AdInfo) { events.push_back("loaded " + id); });
        r.OnAdReceivedRewardEvent.Add([this](std::string id, Reward, AdInfo) { events.push_back("reward " + id); });
        r.OnAdHiddenEvent.Add([this](std::string id, AdInfo) { events.push_back("hidden " + id); });
        // Subscribed before InitializeSdk so that the handler is in place when the event is
        // raised.
        MaxSdkCallbacks::OnSdkInitializedEvent().Add(
            [this](SdkConfiguration) { events.push_back("init@" + SdkHub::ThreadName()); });
        MaxSdk::SetSdkKey("key-from-config");
        MaxSdk::InitializeSdk();
        rt.StepUntil([] { return MaxSdk::IsInitialized(); });
        // Drops the initialization entry, so tests can compare the whole list with what they
        // caused themselves.
        events.clear();
    }
};
}  // namespace

TEST_F(MaxFixture, InitialisesOnItsThreadWithoutLoggingTheKey) {
    EXPECT_TRUE(MaxSdk::IsInitialized());
    // Each record is searched as serialized text, so the key would be found in whatever field it
    // appeared.
    for (auto& r : SdkHub::Get().Records("max")) EXPECT_EQ(r.dump().find("key-from-config"), std::string::npos);
    EXPECT_EQ(SdkHub::Get().Records("max", "OnSdkInitializedEvent").at(0)["thread"], "max");
}

TEST_F(MaxFixture, LoadFailsThenFillsAndTheShowHoldsTheScreenUntilHidden) {
    MaxSdk::LoadInterstitial("I");
    // 49 steps of 0.02 s make 0.98 s, just short of the 1 s latency. Two more reach 1.02 s, where
    // the scripted error is due.
    rt.Steps(49, 0.02);
    EXPECT_TRUE(events.empty());
    rt.Steps(2, 0.02);
    ASSERT_EQ(events, (std::vector<std::string>{"failed I"}));
    MaxSdk::LoadInterstitial("I");
    MaxSdk::LoadInterstitial("I");  // ignored while one is out
    rt.StepUntil([] { return MaxSdk::IsInterstitialReady("I"); });
    EXPECT_EQ(events.back(), "loaded I INTER@max");
    // Three calls were made but two loads counted: the failed one and the one that filled. The
    // repeated call left no entry.
    EXPECT_EQ(MaxSdk::Loads().size(), 2u);
    events.clear();
    MaxSdk::ShowInterstitial("I", "home");
    rt.Step();
    EXPECT_TRUE(AdScreen::Get().showing());
    // Revenue is reported as the show starts, well before the ad is hidden.
    EXPECT_EQ(events, (std::vector<std::string>{"revenue I 0.002"}));
    // With the frame above, 90 steps of 0.02 s come to about 1.8 s of the 2 s duration, so the ad
    // is still up. Another 20 pass its end.
    rt.Steps(90, 0.02);
    EXPECT_TRUE(AdScreen::Get().showing());
    rt.Steps(20, 0.02);
    EXPECT_FALSE(AdScreen::Get().showing());
    EXPECT_EQ(events.back(), "hidden I");
    // Showing uses the ad up, so the unit is not ready again until another load.
    EXPECT_FALSE(MaxSdk::IsInterstitialReady("I"));
}

TEST_F(MaxFixture, RewardOnlyWhenWatchedToTheEnd) {
    // "R1" has no unit entry and takes the format's values, which earn the reward; "R2" closes
    // without one.
    for (const char* id : {"R1", "R2"}) {
        events.clear();
        MaxSdk::LoadRewardedAd(id);
        rt.StepUntil([&] { return MaxSdk::IsRewardedAdReady(id); });
        MaxSdk::ShowRewardedAd(id, "skip");
        rt.StepUntil([] { return !AdScreen::Get().showing(); }, 10);
        rt.Step();
        bool rewarded = std::find(events.begin(), events.end(), std::string("reward ") + id) != events.end();
        EXPECT_EQ(rewarded, std::string(id) == "R1") << id;
        // The hidden event comes last in both cases, so code that waits for it already knows
        // whether a reward was given.
        EXPECT_EQ(events.back(), std::string("hidden ") + id);
    }
}

TEST_F(MaxFixture, LocalExtrasGoWithTheNextLoadAndAmazonBidsAnswerOneAuction) {
    // The extra is held for the unit until its next load takes it, which is why the first load has
    // it and the second does not.
    MaxSdk::SetInterstitialLocalExtraParameter("A", "amazon_ad_response", Json{{"bidId", "x"}});
    MaxSdk::LoadInterstitial("A");
    rt.StepUntil([] { return MaxSdk::IsInterstitialReady("A"); });
    MaxSdk::ShowInterstitial("A");
    // The first ad is shown and closed before the next request, so that the second load is
    // accepted and counted.
    rt.StepUntil([] { return !AdScreen::Get().showing(); });
    rt.Step();
    MaxSdk::LoadInterstitial("A");
    // Read without stepping a frame: a load is listed as soon as it is asked for, whatever its
    // outcome.
    auto loads = MaxSdk::Loads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_TRUE(loads[0].localExtras.count("amazon_ad_response"));
    EXPECT_FALSE(loads[1].localExtras.count("amazon_ad_response"));
}

TEST_F(MaxFixture, BannerOccupiesItsStripOnlyWhenShownAndLoaded) {
    std::vector<std::string> banner;
    MaxSdkCallbacks::Banner().OnAdRevenuePaidEvent.Add([&](std::string, AdInfo) { banner.push_back("revenue"); });
    MaxSdk::CreateBanner("B", BannerPosition::BottomCenter);
    // Showing is remembered as a wish. The strip stays empty until an ad has loaded, and then
    // fills without another ShowBanner.
    MaxSdk::ShowBanner("B");
    rt.Step();
    EXPECT_TRUE(AdScreen::Get().VisibleBanners().empty());
    MaxSdk::StartBannerAutoRefresh("B");
    rt.Steps(30);
    EXPECT_TRUE(MaxSdk::BannerShown("B"));
    EXPECT_EQ(AdScreen::Get().VisibleBanners().size(), 1u);
    EXPECT_EQ(banner.size(), 1u);
    MaxSdk::HideBanner("B");
    rt.Step();
    EXPECT_TRUE(AdScreen::Get().VisibleBanners().empty());
}

TEST_F(MaxFixture, AmazonBidsAnswerOnItsThreadWithAnAnswerObject) {
    using namespace sdk::amazon;
    // The bid service is initialized separately from the mediation SDK and answers on its own
    // thread.
    Amazon::Initialize("app-from-config");
    std::vector<std::string> got;
    for (int i = 0; i < 2; ++i) {
        // A new request is made for each round, and its frames are stepped inside the loop, so its
        // answer is in before the pointer goes out of scope.
        auto req = std::make_shared<APSVideoAdRequest>(320, 480, "slot");
        req->onSuccess.Add([&](AdResponse r) {
            // The answer must hold a "bidId" to give "ok bid@amazon"; without one the line would
            // read "ok @amazon" and the comparison would fail.
            got.push_back("ok " + std::string(r.GetResponse().contains("bidId") ? "bid" : "") + "@" + SdkHub::ThreadName());
        });
        req->onFailedWithError.Add([&](AdError e) { got.push_back("error " + e.GetAdError().value("message", "")); });
        req->LoadAd();
        rt.Steps(20);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"ok bid@amazon", "error Internal error"}));
    // Width and height are recorded as one text, here 320 and 480 as "320x480".
    EXPECT_EQ(SdkHub::Get().Records("amazon", "LoadAd").at(0)["size"], "320x480");
}
