#include <gtest/gtest.h>

#include <fstream>

#include "sdk/common/SdkProfile.hpp"

#include "engine/core/Application.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "sdk/common/AdPlan.hpp"
#include "sdk/common/AdScreen.hpp"
#include "sdk/common/SdkHub.hpp"
#include "tests/support/TestRuntime.hpp"

using sdk::common::AdPlan;
using sdk::common::AdScreen;
using sdk::common::Json;
using sdk::common::SdkHub;

TEST(SdkHub, DeliversOnTheFrameClockInDueOrderOnTheNamedThread) {
    eng::test::Runtime rt;
    auto& hub = SdkHub::Get();
    std::vector<std::string> seen;
    // Posted first but due last, so the order seen must come from due time. The two posts at 0.2 s
    // share a due time and keep the order in which they were made.
    hub.Post(0.5, [&] { seen.push_back("late@" + SdkHub::ThreadName()); }, "max");
    // Without a thread name the work runs as "main".
    hub.Post(0.2, [&] { seen.push_back("early@" + SdkHub::ThreadName()); });
    hub.Post(0.2, [&] { seen.push_back("early2@" + SdkHub::ThreadName()); }, "admob");
    rt.Step(0.1);
    EXPECT_TRUE(seen.empty());
    // The clock stands at 0.25 s: past 0.2 but short of 0.5. The step of 0.3 then brings it to
    // 0.55 s.
    rt.Step(0.15);
    EXPECT_EQ(seen, (std::vector<std::string>{"early@main", "early2@admob"}));
    rt.Step(0.3);
    EXPECT_EQ(seen.back(), "late@max");
    EXPECT_FALSE(hub.HasPending());
}

TEST(SdkHub, WorkPostedWhileDeliveringWaitsForTheNextFrame) {
    eng::test::Runtime rt;
    auto& hub = SdkHub::Get();
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        // Work posted during delivery is left for the next frame even with no delay. If it ran in
        // the same pass, this function, which posts itself again, would never let the step return.
        hub.Post(0, again, "max");
    };
    hub.Post(0, again, "max");
    rt.Step();
    EXPECT_EQ(runs, 1);
    rt.Step();
    EXPECT_EQ(runs, 2);
}

TEST(SdkHub, RecordsAreJsonLinesInTheDataFolderWithoutIds) {
    eng::test::Runtime rt;
    auto& hub = SdkHub::Get();
    hub.Record("max", "call", "LoadInterstitial", {{"unit", sdk::common::IdTag("secret-unit")}});
    hub.Post(0, [&] { hub.Record("max", "callback", "OnAdLoadedEvent"); }, "max");
    rt.Step();
    auto lines = hub.Records("max");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "call");
    EXPECT_EQ(lines[0]["thread"], "main");
    EXPECT_EQ(lines[1]["thread"], "max");
    EXPECT_EQ(lines[0].dump().find("secret-unit"), std::string::npos);
    // The tag stands for the id the same way every time, and for no other id.
    EXPECT_EQ(lines[0]["unit"], sdk::common::IdTag("secret-unit"));
    EXPECT_NE(sdk::common::IdTag("secret-unit"), sdk::common::IdTag("other-unit"));
}

TEST(SdkHub, TheProfilesDeviceAnswersReachability) {
    eng::test::Runtime rt;
    auto& hub = SdkHub::Get();
    // The device section reaches the engine's reachability answer through the hub, and SetOnline
    // then overrides it.
    hub.SetProfile({{"device", {{"online", false}}}, {"max", {{"initLatency", 3}}}});
    EXPECT_FALSE(hub.Online());
    EXPECT_FALSE(eng::Application::internetReachable());
    EXPECT_EQ(sdk::common::Number(hub.Section("max"), "initLatency", 0), 3);
    hub.SetOnline(true);
    EXPECT_TRUE(eng::Application::internetReachable());
    hub.SetProfile({});
}

TEST(AdPlan, ScriptPerUnitThenRates) {
    eng::test::Runtime rt;
    auto& hub = SdkHub::Get();
    // Unit "A" has a script and its own revenue but no latency, so it takes 2 from the format. A
    // fill rate and error share of zero make unscripted loads come back as no fill.
    hub.SetProfile({{"max",
                     {{"interstitial", {{"fill", 0.0}, {"errorShare", 0.0}, {"latency", 2}}},
                      {"units", {{"A", {{"script", {"error", "fill", "showfail"}}, {"revenue", 0.5}}}}}}}});
    // Planning uses up one script entry per call for that unit, so these four calls must stay in
    // order. "B" has no script and goes straight to the rates.
    auto a1 = PlanLoad(hub, "max", "interstitial", "A");
    auto a2 = PlanLoad(hub, "max", "interstitial", "A");
    auto a3 = PlanLoad(hub, "max", "interstitial", "A");
    auto a4 = PlanLoad(hub, "max", "interstitial", "A");
    auto b = PlanLoad(hub, "max", "interstitial", "B");
    EXPECT_EQ(a1.result, AdPlan::Result::Error);
    EXPECT_EQ(a2.result, AdPlan::Result::Fill);
    EXPECT_FALSE(a2.showFails);
    EXPECT_TRUE(a3.showFails);
    EXPECT_EQ(a4.result, AdPlan::Result::NoFill);  // script played out: the format's rates
    EXPECT_EQ(a2.revenue, 0.5);
    EXPECT_EQ(a2.latency, 2);
    EXPECT_EQ(b.result, AdPlan::Result::NoFill);
}

TEST(AdScreen, FullScreenHoldsForItsDurationAndTheCloseButtonWaitsForThePlayer) {
    eng::test::Runtime rt;
    auto& screen = AdScreen::Get();
    int closed = 0;
    bool completed = false;
    AdScreen::FullScreen ad;
    ad.format = "Interstitial";
    ad.network = "Test";
    ad.duration = 1;
    ad.onClosed = [&](bool c) { ++closed, completed = c; };
    ASSERT_TRUE(screen.Show(ad));
    // A second ad is refused while one is up, and its close callback does not run: the count is
    // still 1 below.
    EXPECT_FALSE(screen.Show(ad));
    // 45 steps of 0.02 s make 0.9 s of the 1 s duration; 10 more make 1.1 s.
    rt.Steps(45, 0.02);
    EXPECT_TRUE(screen.showing());
    rt.Steps(10, 0.02);
    EXPECT_FALSE(screen.showing());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(completed);

    // With a close button the duration no longer ends the ad: after 60 steps, 1.2 s, it is still
    // up and waits for the press.
    ad.closeButton = true;
    ASSERT_TRUE(screen.Show(ad));
    rt.Steps(60, 0.02);
    EXPECT_TRUE(screen.showing());
    auto& recorder = eng::DebugPanel::Get().recorder();
    EXPECT_TRUE(recorder.Shows("TEST AD"));
    recorder.Press("Close");
    rt.Steps(2);
    EXPECT_FALSE(screen.showing());
    EXPECT_EQ(closed, 2);
}
