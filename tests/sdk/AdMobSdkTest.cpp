/*
 * Drives the ad and consent calls against simulated SDKs whose latencies, fills and answers come
 * from a JSON profile. Callbacks arrive while the test runtime steps frames, so a test makes a
 * call, steps, and then reads the locals its lambdas filled in. The ad tests share a fixture that
 * sets the profile and waits for initialization before the body runs. The consent tests build
 * their own runtime and profile, because they go offline or restart partway through.
 */
#include <gtest/gtest.h>

#include "engine/debug/DebugPanel.hpp"
#include "sdk/admob/MobileAds.hpp"
#include "sdk/common/AdScreen.hpp"
#include "sdk/common/SdkHub.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "sdk/ump/UserMessagingPlatform.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace sdk::admob;
using sdk::common::AdScreen;
using sdk::common::Json;
using sdk::common::SdkHub;

namespace {
// The runtime is a member, so it exists before SetUp and is still alive when TearDown resets the
// shared profile.
struct AdMobFixture : ::testing::Test {
    eng::test::Runtime rt;
    void TearDown() override { sdk::common::SdkProfile::Reset(); }
    void SetUp() override {
        // Unit "bad" has a script that answers its load with no fill. The other unit ids used here
        // have no entry and take the "ads" values: 0.5 s to load, 1 s on screen, 0.004 revenue.
        SdkHub::Get().SetProfile(Json::parse(R"({
          "admob": {"initLatency": 0.2, "ads": {"latency": 0.5, "duration": 1, "revenue": 0.004},
                    "units": {"bad": {"script": ["nofill"]}}}})"));
        bool done = false;
        MobileAds::Initialize([&](InitializationStatus) { done = true; });
        // Initialization answers after its 0.2 s latency, so frames must pass here. Waiting also
        // keeps the local flag alive until the lambda has written to it.
        rt.StepUntil([&] { return done; });
    }
};
}  // namespace

TEST_F(AdMobFixture, LoadResultsComeOnTheSdkThreadUnlessSwitchedToTheMainThread) {
    for (bool mainThread : {false, true}) {
        MobileAds::SetRaiseAdEventsOnMainThread(mainThread);
        std::string thread;
        std::shared_ptr<InterstitialAd> ad;
        InterstitialAd::Load("inter", AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError> e) {
            // The thread name is stored before the error is looked at, so a failed load also ends
            // the wait and is then reported by the assertion on the ad.
            thread = SdkHub::ThreadName();
            if (!e) ad = a;
        });
        rt.StepUntil([&] { return !thread.empty(); });
        EXPECT_EQ(thread, mainThread ? "main" : "admob");
        ASSERT_TRUE(ad);
        EXPECT_TRUE(ad->CanShowAd());
    }
    std::optional<LoadAdError> error;
    RewardedAd::Load("bad", AdRequest{}, [&](std::shared_ptr<RewardedAd>, std::optional<LoadAdError> e) { error = e; });
    rt.Steps(30);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetMessage(), "No fill");
}

TEST_F(AdMobFixture, RewardedShowPaysInMicrosGrantsAndCloses) {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("rew", AdRequest{}, [&](std::shared_ptr<RewardedAd> a, std::optional<LoadAdError>) { ad = a; });
    rt.StepUntil([&] { return ad != nullptr; });
    std::vector<std::string> seen;
    // Paid values are integers in millionths of the currency unit: the profile's 0.004 becomes
    // 0.004 * 1,000,000 = 4000.
    ad->OnAdPaid.Add([&](AdValue v) { seen.push_back("paid " + std::to_string(v.Value)); });
    ad->OnAdFullScreenContentClosed.Add([&] { seen.push_back("closed"); });
    ad->OnAdFullScreenContentFailed.Add([&](AdError) { seen.push_back("failed"); });
    ad->Show([&](Reward) { seen.push_back("reward"); });
    rt.StepUntil([] { return !AdScreen::Get().showing(); });
    // One more frame leaves room for callbacks still queued when the screen came down.
    rt.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"paid 4000", "reward", "closed"}));
    // The second show ends in the failed event, so the null reward handler has nothing to receive.
    ad->Show(nullptr);  // an ad shows once
    rt.Step();
    EXPECT_EQ(seen.back(), "failed");
}

TEST_F(AdMobFixture, ExecuteInUpdateRunsOnTheMainThreadNextFrame) {
    std::string thread;
    MobileAdsEventExecutor::ExecuteInUpdate([&] { thread = SdkHub::ThreadName(); });
    // Still empty although the caller is already on the main thread: the work is queued for the
    // next frame, not run inside the call.
    EXPECT_TRUE(thread.empty());
    rt.Step();
    EXPECT_EQ(thread, "main");
}

TEST_F(AdMobFixture, CollapsibleBannerLoadsWithItsExtraAndBannersShowOnlyLoaded) {
    auto view = std::make_shared<BannerView>("banner", AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
                                             AdPosition::Bottom);
    int loaded = 0;
    view->OnBannerAdLoaded.Add([&] { ++loaded; });
    // Showing before a load puts nothing on screen, but the request is remembered: the banner
    // appears after the load below without a second Show.
    view->Show();
    rt.Step();
    EXPECT_TRUE(AdScreen::Get().VisibleBanners().empty());
    AdRequest req;
    // The extra travels with the request, so it has to be set before LoadAd. The view reports
    // itself collapsible once that load is in.
    req.Extras["collapsible"] = "bottom";
    view->LoadAd(req);
    rt.Steps(30);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(view->IsCollapsible());
    EXPECT_EQ(AdScreen::Get().VisibleBanners().size(), 1u);
    view->Destroy();
    EXPECT_TRUE(AdScreen::Get().VisibleBanners().empty());
}

TEST(Ump, ConsentFormAnswerIsStoredAcrossRuns) {
    eng::test::Runtime rt;
    using namespace sdk::ump;
    SdkHub::Get().SetProfile(Json::parse(R"({"ump": {"required": true, "answer": "non_personalized", "formLatency": 1}})"));
    std::vector<std::string> seen;
    ConsentInformation::Update({}, [&](std::optional<FormError> e) {
        seen.push_back(e ? "error" : "updated");
        // The form is asked for inside the update callback, because whether one is required is
        // known after the update. This fixes the order "updated", then "dismissed".
        ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError>) { seen.push_back("dismissed"); });
    });
    // The form answers by itself 1 s after it appears. The first 30 frames stop while it is still
    // up and requests are refused; the next 60 go past the answer.
    rt.Steps(30);
    EXPECT_TRUE(ConsentForm::Showing());
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
    rt.Steps(60);
    EXPECT_EQ(seen, (std::vector<std::string>{"updated", "dismissed"}));
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::GetConsentChoice(), ConsentChoice::NonPersonalized);
    // After the restart no update or form is run again, so the choice can come only from what was
    // stored.
    rt.Restart();
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::GetConsentChoice(), ConsentChoice::NonPersonalized);
}

TEST(Ump, OfflineUpdateReportsAnErrorAndTheWaitingFormTakesThePlayersAnswer) {
    eng::test::Runtime rt;
    using namespace sdk::ump;
    // With the answer "wait" the form stays up until a button is pressed.
    SdkHub::Get().SetProfile(Json::parse(R"({"ump": {"required": true, "answer": "wait"}})"));
    SdkHub::Get().SetOnline(false);
    std::optional<FormError> error;
    ConsentInformation::Update({}, [&](std::optional<FormError> e) { error = e; });
    rt.Steps(30);
    ASSERT_TRUE(error);
    SdkHub::Get().SetOnline(true);
    bool dismissed = false;
    ConsentInformation::Update({}, [&](std::optional<FormError>) {
        ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError>) { dismissed = true; });
    });
    // A long run of frames shows that the form does not answer by itself; the press on the debug
    // panel is what closes it and sets the choice.
    rt.Steps(300);
    EXPECT_TRUE(ConsentForm::Showing());
    eng::DebugPanel::Get().recorder().Press("Consent");
    rt.Steps(2);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(ConsentInformation::GetConsentChoice(), ConsentChoice::Personalized);
}
