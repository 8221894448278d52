#include <gtest/gtest.h>

#include "sdk/common/SdkJournal.hpp"
#include "sdk/common/SdkProfile.hpp"
#include "sdk/firebase/Crashlytics.hpp"
#include "sdk/firebase/CrashlyticsReporter.hpp"
#include "sdk/firebase/FirebaseAnalytics.hpp"
#include "sdk/firebase/FirebaseApp.hpp"
#include "sdk/firebase/FirebaseRemoteConfig.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace sdk::firebase;
using sdk::common::SdkJournal;
using sdk::common::SdkProfile;

namespace {
struct FirebaseStandIn : testing::Test {
    eng::test::Runtime rt;
    // The destructor body runs before the members are destroyed, so the profile is reset while the
    // runtime still exists.
    ~FirebaseStandIn() override { SdkProfile::Reset(); }
};
}  // namespace

TEST_F(FirebaseStandIn, DependencyCheckReportsTheScriptedStatusOnTheMainThreadAfterItsLatency) {
    struct Case {
        nlohmann::json profile;
        DependencyStatus expected;
    };
    for (const auto& c : {Case{nlohmann::json::object(), DependencyStatus::Available},
                          Case{{{"firebase", {{"dependencyStatus", "UnavailableMissing"}}}},
                               DependencyStatus::UnavailableMissing}}) {
        SdkProfile::Set(c.profile);
        std::optional<DependencyStatus> got;
        FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
            [&](const Task<DependencyStatus>& t) { got = t.Result(); });
        rt.Steps(10, 0.02);
        EXPECT_FALSE(got);  // 0.5 s by default
        ASSERT_TRUE(rt.StepUntil([&] { return got.has_value(); }, 1));
        EXPECT_EQ(*got, c.expected);
    }
    EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

TEST_F(FirebaseStandIn, AnalyticsAndCrashReportsAreWrittenAsReadableLines) {
    FirebaseAnalytics::SetUserId("app-1");
    FirebaseAnalytics::LogEvent("fs_rewarded_ads_1");
    FirebaseAnalytics::LogEvent("paid_ad_impression",
                                {{"ad_platform", "ADMAX"}, {"value", 0.004}, {"session", 3}});
    FirebaseAnalytics::SetUserProperty("unlock_level", "1");
    Crashlytics::LogException("MDR: step  Exception: boom");
    auto lines = SdkJournal::Read("analytics");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["id"], "app-1");
    // An event logged without parameters still has a "params" field, holding an empty object, so
    // readers need not check for it.
    EXPECT_EQ(lines[1]["params"], nlohmann::ordered_json::object());
    auto& p = lines[2]["params"];
    EXPECT_EQ(p.begin().key(), "ad_platform");
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.004);
    EXPECT_EQ(p["session"], 3);
    EXPECT_EQ(lines[3]["call"], "setUserProperty");
    auto crashes = SdkJournal::Read("crashlytics");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0]["message"], "MDR: step  Exception: boom");
}

TEST_F(FirebaseStandIn, RemoteValuesComeFromDefaultsUntilAFetchIsActivated) {
    SdkProfile::Set({{"firebase", {{"remoteValues", {{"a", 12}, {"b", "x|y"}, {"flag", true}}}}}});
    auto& rc = FirebaseRemoteConfig::DefaultInstance();
    // The defaults differ from the remote values for "a" and "flag", so a read shows which set is
    // in force. "c" exists in the defaults alone and "b" on the server alone.
    rc.SetDefaultsAsync({{"a", int64_t{30}}, {"c", 0.5}, {"flag", false}});
    EXPECT_EQ(rc.GetValue("a").LongValue(), 30);
    EXPECT_EQ(rc.GetValue("a").Source(), ValueSource::DefaultValue);
    // A key in neither set still returns a value, and its source tells it apart from a default.
    EXPECT_EQ(rc.GetValue("missing").Source(), ValueSource::StaticValue);
    bool done = false;
    // A cache age of zero accepts no earlier result, so this goes to the simulated server.
    rc.FetchAsync(std::chrono::seconds(0)).ContinueWithOnMainThread([&](const Task<>& t) {
        done = t.IsCompletedSuccessfully();
    });
    EXPECT_TRUE(rt.StepUntil([&] { return done; }, 2));
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(rc.GetValue("a").LongValue(), 30);  // fetched, not active yet
    // The result is read without stepping, so activation is complete on return. True means that
    // fetched values were put in force: "a" goes from 30 to 12.
    EXPECT_TRUE(rc.ActivateAsync().Result());
    EXPECT_EQ(rc.GetValue("a").LongValue(), 12);
    EXPECT_EQ(rc.GetValue("b").StringValue(), "x|y");
    EXPECT_TRUE(rc.GetValue("flag").BooleanValue());
    // Activation does not remove defaults the server says nothing about, so "c" keeps 0.5.
    EXPECT_DOUBLE_EQ(rc.GetValue("c").DoubleValue(), 0.5);
    // "x|y" cannot be read as a number, and the conversion gives 0 instead of failing.
    EXPECT_EQ(rc.GetValue("b").LongValue(), 0);

    // A young successful fetch is reused when the cache age allows it: no second server round.
    auto again = rc.FetchAsync(std::chrono::seconds(3600));
    EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(FirebaseStandIn, FetchOutcomesSetTaskStateAndFetchInfo) {
    struct Case {
        const char* outcome;
        bool faulted, canceled;
        LastFetchStatus status;
        FetchFailureReason reason;
    };
    const Case cases[] = {
        {"throttled", true, false, LastFetchStatus::Failure, FetchFailureReason::Throttled},
        {"failed", true, false, LastFetchStatus::Failure, FetchFailureReason::Error},
        {"canceled", false, true, LastFetchStatus::Pending, FetchFailureReason::Invalid},
    };
    for (const auto& c : cases) {
        eng::test::Runtime fresh;
        SdkProfile::Set(
            {{"firebase", {{"fetch", {{"outcome", c.outcome}, {"seconds", 0.2}, {"throttleSeconds", 60}}}}}});
        auto& rc = FirebaseRemoteConfig::DefaultInstance();
        std::optional<Task<>> finished;
        rc.FetchAsync(std::chrono::seconds(0)).ContinueWithOnMainThread([&](const Task<>& t) {
            finished = t;
        });
        ASSERT_TRUE(fresh.StepUntil([&] { return finished.has_value(); }, 1)) << c.outcome;
        EXPECT_EQ(finished->IsFaulted(), c.faulted) << c.outcome;
        EXPECT_EQ(finished->IsCanceled(), c.canceled) << c.outcome;
        EXPECT_EQ(rc.Info().lastFetchStatus, c.status) << c.outcome;
        EXPECT_EQ(rc.Info().lastFetchFailureReason, c.reason) << c.outcome;
        if (c.reason == FetchFailureReason::Throttled) {
            EXPECT_GT(rc.Info().throttledEndTime,
                      std::chrono::system_clock::now() + std::chrono::seconds(50));
        }
        EXPECT_FALSE(rc.ActivateAsync().Result());
    }
}

TEST_F(FirebaseStandIn, CrashlyticsTakesTheGamesCrashReports) {
    // Reports go through the installed reporter, so the caller needs no knowledge of the service
    // behind it.
    sdk::crash::CrashReporter::Install(std::make_shared<CrashlyticsReporter>());
    sdk::crash::CrashReporter::Current()->LogException("MDR: FailingStep  Exception: boom");
    sdk::crash::CrashReporter::Current()->Log("breadcrumb");
    // The reporter is held globally, so it is removed before the checks; a failed assertion then
    // cannot leave it installed for later tests.
    sdk::crash::CrashReporter::Install(nullptr);
    auto lines = SdkJournal::Read("crashlytics");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["call"], "logException");
    EXPECT_EQ(lines[0]["message"], "MDR: FailingStep  Exception: boom");
    EXPECT_EQ(lines[1]["call"], "log");
}
