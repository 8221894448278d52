/*
 * Checks the timing of the loading canvas against fake ads and counted scene loads, at 60 frames a
 * second. Each test starts a start-up, scene or level transition, then steps frames with When
 * until a state is reached and compares the game time with the expected schedule. That schedule is
 * built from a 0.3 s fade, a dark hold and, where an ad is shown, the time until it closes. The
 * tests also pin what surrounds the canvas: the banner is off while it is up, callbacks run once,
 * and a transition may not take the canvas from another that still needs it.
 */
#include "tests/game/frontend/FrontendFixture.hpp"

using frontendtest::FrontendFixture;
using Mediora::MDRController;

namespace {

class LoadingTest : public FrontendFixture {};

// Close to a frame's length.
#define EXPECT_AT(actual, expected) EXPECT_NEAR(actual, expected, 2.5 / 60)

TEST_F(LoadingTest, FirstStartStoresFirstOpenAndFadesOutAfterTheHoldWithoutAnAppOpenAd) {
    StartAds();
    auto* loading = Loading();
    int completions = 0;
    double start = Time();
    // The 2 is the hold in seconds. The 1 is the scene to load, which is used in the forced first
    // session; here no scene is loaded.
    loading->PlayStartLoadingWithSceneTransition(2, 1, [&] { ++completions; });
    Frame(kFrame);
    EXPECT_TRUE(CanvasUp());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FALSE(AdsUtility::IsBannerVisible());
    EXPECT_FLOAT_EQ(loading->logoImage->fillAmount, 0);
    // When returns -1 if the key never appears, so a missing key fails the time check below as
    // well.
    double stored = When([] { return eng::Prefs::HasKey("First_Open"); });
    EXPECT_AT(stored - start, 2.0);
    EXPECT_FALSE(AdsUtility::IsBannerVisible());
    // Halfway through the 0.3 s fade that follows the hold: the canvas is still up but no longer
    // opaque.
    Run(0.15);
    EXPECT_TRUE(CanvasUp());
    EXPECT_LT(Alpha(), 1);
    double down = When([&] { return !CanvasUp(); });
    EXPECT_AT(down - start, 2.3);
    EXPECT_TRUE(AdsUtility::IsBannerVisible());
    EXPECT_TRUE(loading->fadeOutCompleted);
    EXPECT_EQ(completions, 1);
    // Runs on to about 5.3 s, past the end of the logo's fill, to show that the callback does not
    // fire a second time.
    Run(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(CountStarting("ask ADMAX Open_Ad"), 0);
    EXPECT_FALSE(MDRController::showAppOpen);
    EXPECT_TRUE(loads->empty());
    // The logo keeps filling after the canvas has gone: 2.5 s to 4 s.
    EXPECT_FLOAT_EQ(loading->logoImage->fillAmount, 1);
}

TEST_F(LoadingTest, LaterStartAsksForTheAppOpenAdTwoSecondsAfterTheHold) {
    // The stored key and session 2 together make this a returning player, for whom the app-open ad
    // is asked.
    eng::Prefs::SetInt("First_Open", 1);
    UserData::current->session = 2;
    StartAds();
    int completions = 0;
    double start = Time();
    Loading()->PlayStartLoadingWithSceneTransition(2, 1, [&] { ++completions; });
    double asked = When([&] { return Count("ask ADMAX Open_Ad APPOPENAD_OPEN_GAME") > 0; });
    EXPECT_AT(asked - start, 4.0);
    EXPECT_TRUE(MDRController::showAppOpen);
    EXPECT_TRUE(CanvasUp());
    // No ad was made ready, so the request shows nothing and the canvas fades right after it: 4.0
    // + 0.3 = 4.3 s.
    double down = When([&] { return !CanvasUp(); });
    EXPECT_AT(down - start, 4.3);
    EXPECT_EQ(CountStarting("show "), 0);
    EXPECT_EQ(completions, 1);
    // The start-up ad is asked once per process.
    Loading()->PlayStartLoadingWithSceneTransition(2, 1, [&] { ++completions; });
    double again = Time();
    // Without the ad step the second run takes only the hold and the fade, 2 + 0.3 s.
    EXPECT_AT(When([&] { return completions == 2; }) - again, 2.3);
    EXPECT_EQ(CountStarting("ask ADMAX Open_Ad"), 1);
}

TEST_F(LoadingTest, ForcedFirstSessionLoadsTheFirstTrackLevelWithoutAnInterstitial) {
    RemoteConfigControl::forcePlayFirstSession = true;
    // Starts from a level other than 0, so the check below proves that the index was reset.
    TrackGamePlay::trackLevelIndex = 4;
    StartAds();
    // An ad is available, so the missing request is the controller's choice and not a lack of ads.
    Net(0)->Ready("Interstitial");
    int completions = 0;
    Loading()->PlayStartLoadingWithSceneTransition(2, 1, [&] { ++completions; });
    EXPECT_GT(When([&] { return completions == 1; }), 0);
    EXPECT_EQ(*loads, std::vector<int>{1});
    EXPECT_EQ(TrackGamePlay::trackLevelIndex, 0);
    EXPECT_EQ(TrackGamePlay::gameMode, BrontixMode::Track);
    EXPECT_EQ(CountStarting("ask "), 0);
}

TEST_F(LoadingTest, SceneTransitionFadesLoadsHoldsShowsTheAdAndFadesOut) {
    // In session 1 a change to scene 1 asks for no interstitial, so this test needs a later
    // session.
    UserData::current->session = 2;
    auto* net = StartAds();
    net->Ready("Interstitial");
    AdsUtility::SetBannerVisible(true);
    auto* loading = Loading();
    double start = Time();
    loading->PlayLoadingSceneTransition(1, "load_track");
    EXPECT_FALSE(AdsUtility::IsBannerVisible());
    EXPECT_AT(When([&] { return loading->fadeInCompleted; }) - start, 0.3);
    // The load follows the 0.3 s fade-in closely, so the swap of scenes happens behind an opaque
    // canvas.
    double loaded = When([&] { return !loads->empty(); });
    EXPECT_LT(loaded - start, 0.5);
    double shown = When([&] { return Count("show ADMAX Interstitial load_track") > 0; });
    EXPECT_NEAR(shown - loaded, 1.5, 4.5 / 60);  // the routine sees the load a frame later, the ad shows one after
    Run(1);  // the ad holds the screen
    EXPECT_TRUE(CanvasUp());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    net->Close("Interstitial");
    double closed = Time();
    // The fade-out is timed from the closing of the ad, not from the load: however long the ad
    // stays open, 0.3 s remain.
    double down = When([&] { return !CanvasUp(); });
    EXPECT_AT(down - closed, 0.3);
    EXPECT_TRUE(AdsUtility::IsBannerVisible());
    EXPECT_EQ(*loads, std::vector<int>{1});

    // Within the interval a level transition shows no ad: the swap at 1.8 s, the canvas down at 2.1 s.
    net->Ready("Interstitial");
    int swaps = 0;
    start = Time();
    loading->PlayLoadingLevelTransition([&] { ++swaps; }, "next_track", false);
    // 0.3 s of fade-in plus 1.5 s of dark hold give 1.8 s; the fade-out adds 0.3 s more. An ad is
    // ready again, so only the interval keeps it back.
    EXPECT_AT(When([&] { return swaps == 1; }) - start, 1.8);
    EXPECT_AT(When([&] { return !CanvasUp(); }) - start, 2.1);
    EXPECT_EQ(Count("show ADMAX Interstitial next_track"), 0);
    EXPECT_EQ(swaps, 1);
}

TEST_F(LoadingTest, FirstSessionAsksForAnInterstitialOnlyOnTheWayHome) {
    StartAds();
    auto* loading = Loading();
    // Still session 1. No ad is made ready: the request itself is counted, whether or not it finds
    // an ad.
    struct Case {
        int scene;
        const char* placement;
        int asks;
    } cases[] = {{1, "load_track", 0}, {0, "load_garage", 1}};
    for (const auto& c : cases) {
        loading->PlayLoadingSceneTransition(c.scene, c.placement);
        // Waits for the routine as well as the canvas, because a scene change asked for while one
        // is running is dropped and the second case would then never load.
        EXPECT_GT(When([&] { return !CanvasUp() && !loading->IsSceneTransitionRunning(); }), 0);
        EXPECT_EQ(Count(std::string("ask ADMAX Interstitial ") + c.placement), c.asks) << c.placement;
    }
    EXPECT_EQ(*loads, (std::vector<int>{1, 0}));
}

TEST_F(LoadingTest, FreeModeLevelTransitionIsDarkAtOnceAndAShownAdHoldsTheSwap) {
    auto* net = StartAds();
    net->Ready("Interstitial");
    auto* loading = Loading();
    int swaps = 0;
    double start = Time();
    // The last argument makes the canvas opaque within the call, without a fade-in. The ad still
    // comes at 1.8 s, as after a faded start. The session is 1, so the first-session rule for
    // scene changes does not hold back this level change.
    loading->PlayLoadingLevelTransition([&] { ++swaps; }, "load_level_free", true);
    EXPECT_TRUE(CanvasUp());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_TRUE(loading->fadeInCompleted);
    double shown = When([&] { return Count("show ADMAX Interstitial load_level_free") > 0; });
    EXPECT_AT(shown - start, 1.8);
    // Two seconds with the ad open: the swap must wait for Close, not for a timer.
    Run(2);
    EXPECT_EQ(swaps, 0);
    net->Close("Interstitial");
    EXPECT_GT(When([&] { return swaps == 1; }), 0);
    EXPECT_GT(When([&] { return !CanvasUp(); }), 0);
}

TEST_F(LoadingTest, ASceneChangeAskedForWhileOneRunsIsDroppedAndOverlappingLevelChangesKeepTheCanvas) {
    StartAds();
    auto* loading = Loading();
    loading->PlayLoadingSceneTransition(1, "load_track");
    // Still inside the 0.3 s fade-in, so the first change has not loaded its scene yet.
    Run(0.1);
    loading->PlayLoadingSceneTransition(1, "load_track");  // a double tap
    EXPECT_TRUE(rt->logs().Contains("a scene change is already running"));
    // The new scene starts its first level under the dark hold.
    EXPECT_GT(When([&] { return !loads->empty(); }), 0);
    int swaps = 0;
    loading->PlayLoadingLevelTransition([&] { ++swaps; }, "load_level_free", true);
    // One scene routine and one level routine; the dropped double tap started none.
    EXPECT_EQ(loading->RunningRoutines(), 2);
    // The scene change ends first; the canvas stays dark and the banner off until the level change ends.
    EXPECT_GT(When([&] { return !loading->IsSceneTransitionRunning(); }), 0);
    EXPECT_TRUE(CanvasUp());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FALSE(AdsUtility::IsBannerVisible());
    EXPECT_EQ(swaps, 0);
    EXPECT_GT(When([&] { return !CanvasUp(); }), 0);
    EXPECT_EQ(swaps, 1);
    EXPECT_TRUE(AdsUtility::IsBannerVisible());
    // A single load also proves that the double tap was dropped and not queued.
    EXPECT_EQ(*loads, std::vector<int>{1});
    // Once it is over a scene change runs again.
    loading->PlayLoadingSceneTransition(0, "load_garage");
    EXPECT_GT(When([&] { return loads->size() == 2; }), 0);
}

TEST_F(LoadingTest, OlderSplashFillsTheLogoAndFadesOutAfterItsDelay) {
    auto* loading = Loading();
    int completions = 0;
    double start = Time();
    loading->PlayStartLoading(2, [&] { ++completions; });
    EXPECT_AT(When([&] { return completions == 1; }) - start, 2.3);
    EXPECT_FALSE(CanvasUp());
    // The third duration is the dark hold, read back from fullDarkDuration.
    loading->SetDurations(0.1f, 0.2f, 0.5f);
    EXPECT_FLOAT_EQ(loading->fullDarkDuration, 0.5f);
}

TEST_F(LoadingTest, AControllerWithoutItsTemplateRunsTransitionsBlind) {
    // Calls Instance directly, because the fixture's Loading would first create the canvas
    // template.
    auto* loading = LoadingUIController::Instance();
    EXPECT_FALSE(loading->canvasGroup);
    int swaps = 0;
    loading->PlayLoadingLevelTransition([&] { ++swaps; }, "replay", false);
    EXPECT_GT(When([&] { return swaps == 1; }), 0);
    // No frame passes after the swap is seen: without a canvas there is no fade-out left to run.
    EXPECT_EQ(loading->RunningRoutines(), 0);
}

}  // namespace
