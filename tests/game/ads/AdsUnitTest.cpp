/*
 * Tests the life of a single ad unit by calling its load, show and SDK-report methods directly,
 * mostly without a controller. Delayed reloads go through the main-thread dispatcher, so time
 * passes only when a test plays frames. WaitForLoad measures those delays by watching the unit's
 * count of SDK loads, and the fixture's handlers count loading and failure events.
 */
#include <stdexcept>

#include "tests/game/ads/AdsTestSupport.hpp"

using Mediora::Internal::AdsStatus;

namespace {

class AdsUnitTest : public adstest::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // These handlers capture the fixture, and the base TearDown clears the events before it is
        // destroyed.
        loads = Mediora::MedioraEvent::OnLoadingAds.Add([this](const Mediora::AdContent&) { ++loadingEvents; });
        fails = Mediora::MedioraEvent::OnAdsFailToLoad.Add([this](const Mediora::AdErrorContent&) { ++failEvents; });
    }
    // Plays frames of `dt` until the unit issues another SDK load; returns the real seconds waited.
    float WaitForLoad(adstest::FakeUnit& u, float maxSeconds = 100, float dt = 0.25f) {
        // Time is checked once per frame, so the result can exceed the true delay by up to one
        // `dt`. That is why the tolerances below are slightly larger than the step. With no load
        // at all it returns at least maxSeconds.
        int before = u.sdkLoads;
        float start = Now();
        while (u.sdkLoads == before && Now() - start < maxSeconds) Frame(dt);
        return Now() - start;
    }
    adstest::FakeUnit unit{"Interstitial", "ADMAX"};
    int loadingEvents = 0, failEvents = 0;
    eng::EventToken loads = 0, fails = 0;
};

TEST_F(AdsUnitTest, LoadsAreSkippedWhileLoadingOrReadyButCounted) {
    unit.LoadAds();
    EXPECT_EQ(unit.adStatus, AdsStatus::LOADING);
    unit.LoadAds();
    unit.OnLoadSuccess({"Interstitial", "ADMAX"});
    unit.LoadAds();
    EXPECT_EQ(unit.sdkLoads, 1);
    // loadingTime counts the calls to LoadAds, including the two that asked nothing of the SDK.
    EXPECT_EQ(unit.loadingTime, 3);
    EXPECT_EQ(loadingEvents, 1);
    EXPECT_EQ(unit.adStatus, AdsStatus::READY);

    // A scheduled load while one is out is not posted.
    unit.adStatus = AdsStatus::LOADING;
    unit.DelayLoadAds(1);
    EXPECT_EQ(Mediora::MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(AdsUnitTest, OfflineWaitsThePolicysDelayWithoutReporting) {
    auto* c = MakeController();
    (void)c;
    policy.offlineDelay = 15;
    eng::Application::SetInternetReachableProvider([] { return false; });
    // A nonzero start value shows that being offline neither raises nor resets the back-off.
    unit.retryAttempt = 2;
    unit.LoadAds();
    EXPECT_EQ(unit.adStatus, AdsStatus::LOAD_FAILED);
    EXPECT_EQ(unit.sdkLoads, 0);
    // Two frames of 7.45 s make 14.9 s, just short of the 15 s delay; the 0.2 s frame below passes
    // it.
    Frame(14.9f / 2);
    Frame(14.9f / 2);
    EXPECT_EQ(unit.loadingTime, 1);
    Frame(0.2);
    EXPECT_EQ(unit.loadingTime, 2);  // tried again, still offline
    EXPECT_EQ(unit.sdkLoads, 0);
    EXPECT_EQ(unit.retryAttempt, 2);
    EXPECT_EQ(loadingEvents + failEvents, 0);

    eng::Application::SetInternetReachableProvider([] { return true; });
    // The second offline try started its own 15 s wait, so coming back online doesn't bring the
    // load forward.
    EXPECT_NEAR(WaitForLoad(unit, 20, 0.5f), 15, 0.51);
    EXPECT_EQ(loadingEvents, 1);
}

TEST_F(AdsUnitTest, FailuresBackOffAndASuccessResets) {
    // The delay doubles with each failure and stops growing at 64, hence the repeated last value.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    unit.LoadAds();
    for (float delay : expected) {
        SCOPED_TRACE(delay);
        unit.OnLoadFailed({"Interstitial", "ADMAX"});
        EXPECT_EQ(unit.adStatus, AdsStatus::WAIT_LOADING);
        EXPECT_NEAR(WaitForLoad(unit), delay, 0.26);
    }
    EXPECT_EQ(failEvents, 7);
    unit.OnLoadSuccess({"Interstitial", "ADMAX"});
    EXPECT_EQ(unit.retryAttempt, 0);
    // Set by hand so that the failure falls on a load in flight. With retryAttempt back at 0 the
    // wait is 2 s again.
    unit.adStatus = AdsStatus::LOADING;
    unit.OnLoadFailed({"Interstitial", "ADMAX"});
    EXPECT_NEAR(WaitForLoad(unit), 2, 0.26);
}

// One way for a shown ad to end, with the continuation either returning or throwing.
struct EndCase {
    const char* name;
    bool displayFails;
    bool continuationThrows;
};

TEST_F(AdsUnitTest, ShowThenCloseOrFailReloadsAndRunsTheContinuationOnce) {
    const EndCase cases[] = {
        {"close", false, false},
        {"display failure", true, false},
        {"close, continuation throws", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        adstest::FakeUnit u("Interstitial", "ADMAX");
        int displays = 0, displayFails = 0;
        auto t1 = Mediora::MedioraEvent::OnAdsDisplay.Add([&](const Mediora::AdContent&) { ++displays; });
        auto t2 =
            Mediora::MedioraEvent::OnAdsDisplayFail.Add([&](const Mediora::AdDisplayFailContent&) { ++displayFails; });
        int runs = 0;
        Mediora::Action continuation = [&] {
            ++runs;
            // The exception must not escape the close report or stop the reload, so the checks
            // below are the same as for a plain close.
            if (c.continuationThrows) throw std::runtime_error("caller fault");
        };
        EXPECT_FALSE(u.BeginShow(continuation, nullptr, "p"));  // only from READY
        u.LoadAds();
        u.OnLoadSuccess({"Interstitial", "ADMAX"});
        ASSERT_TRUE(u.BeginShow(continuation, nullptr, "p"));
        EXPECT_EQ(u.adStatus, AdsStatus::SHOWING);
        if (c.displayFails) u.OnAdDisplayFailed(1, {"Interstitial", "ADMAX"});
        else u.OnAdClosed(1, {"Interstitial", "ADMAX"});
        EXPECT_EQ(u.adStatus, c.displayFails ? AdsStatus::WAIT_LOADING : AdsStatus::WAIT_LOADING);
        EXPECT_EQ(displays, c.displayFails ? 0 : 1);
        EXPECT_EQ(displayFails, c.displayFails ? 1 : 0);
        EXPECT_EQ(runs, 1);  // no controller: the close path runs it at once
        // After a show the reload comes 1 s later, on a fixed delay apart from the failure
        // back-off.
        EXPECT_NEAR(WaitForLoad(u, 5, 0.1f), 1, 0.11);
        // A second close report must not run it again.
        u.OnAdClosed(1, {"Interstitial", "ADMAX"});
        EXPECT_EQ(runs, 1);
        // The handlers refer to this pass's counters, so they are removed before those go out of
        // scope.
        Mediora::MedioraEvent::OnAdsDisplay.Remove(t1);
        Mediora::MedioraEvent::OnAdsDisplayFail.Remove(t2);
        // The second close report may have posted another reload for `u`, which is destroyed at
        // the end of this pass.
        Mediora::MainThreadDispatcher::DropPending();
    }
}

TEST_F(AdsUnitTest, ARewardRunsOnceBeforeItsEvent) {
    std::vector<std::string> order;
    auto t = Mediora::MedioraEvent::OnEarnReward.Add([&](const Mediora::AdContent&) { order.push_back("event"); });
    unit.adStatus = AdsStatus::READY;
    ASSERT_TRUE(unit.BeginShow(nullptr, [&] { order.push_back("reward"); }, "p"));
    unit.OnRewardEarned({"Rewarded_Video", "ADMAX"});
    unit.OnRewardEarned({"Rewarded_Video", "ADMAX"});
    // The reward action is used up by the first report, while the event fires for both.
    EXPECT_EQ(order, (std::vector<std::string>{"reward", "event", "event"}));
    Mediora::MedioraEvent::OnEarnReward.Remove(t);
}

TEST_F(AdsUnitTest, AnOfflineUnitWithoutADispatcherNeverRecurses) {
    // With the dispatcher's object gone nothing drains the queue, so the delayed reload stays
    // pending and loadingTime stays at 1.
    eng::DestroyImmediate(&Mediora::MainThreadDispatcher::instance()->sceneObject());
    eng::Application::SetInternetReachableProvider([] { return false; });
    unit.LoadAds();  // would recurse without bound if the delayed reload ran inline
    EXPECT_EQ(unit.loadingTime, 1);
    EXPECT_EQ(Mediora::MainThreadDispatcher::PendingCount(), 1u);
}

}  // namespace
