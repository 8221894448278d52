/*
 * Checks the analytics layer from the AppEventTracker calls down to the lines in the SDK journal.
 * A TrackerController in the scene runs the dependency check, and events are sent only once
 * Tracker reports ready. Earlier events are dropped, not queued, whereas a user id consented to
 * early is sent later. Tests choose between a ready and a waiting tracker through AddTracker.
 */
#include "game/services/analytics/AppEventTracker.hpp"
#include "tests/game/services/ServicesFixture.hpp"

using Analytics::Tracker;
using nlohmann::ordered_json;

namespace {
struct AnalyticsTracker : ServicesFixture {};
}  // namespace

// All cases share one runtime and run in order, each adding exactly one event to the journal.
TEST_F(AnalyticsTracker, RecordsAndEventsAreShapedAsTheCatalogueSays) {
    AddTracker();
    ASSERT_TRUE(Tracker::IsReady());
    // Shows up as the number 4 in the click, unlock and purchase events. PushEvent_Level uses its
    // own argument instead and writes it as text.
    UserData::current->levelTrack = 4;
    struct Case {
        std::function<void()> send;
        std::string name;
        ordered_json params;
    };
    // Level events write Track as _career, Ramp as _gt and Free as _arena, and leave mode out for
    // Fly and Race. Click events use other words: Free becomes gt and Track becomes career,
    // without the underscore. Only finish events carry a result, and durations have no trailing
    // zeros: 12.5f gives "12.5" and 9 gives "9".
    const Case cases[] = {
        {[] { AppEventTracker::PushEvent_Level(3, 0, true, false, BrontixMode::Fly); },
         "level_status",
         {{"action_name", "_start"}, {"level", "3"}, {"duration", "0"}}},
        {[] { AppEventTracker::PushEvent_Level(7, 12.5f, false, true, BrontixMode::Track); },
         "level_status",
         {{"action_name", "_finish"},
          {"level", "7"},
          {"duration", "12.5"},
          {"result", "_win"},
          {"mode", "_career"}}},
        {[] { AppEventTracker::PushEvent_Level(2, 3.25f, false, false, BrontixMode::Ramp); },
         "level_status",
         {{"action_name", "_finish"},
          {"level", "2"},
          {"duration", "3.25"},
          {"result", "_lose"},
          {"mode", "_gt"}}},
        {[] { AppEventTracker::PushEvent_Level(1, 0, true, false, BrontixMode::Free); },
         "level_status",
         {{"action_name", "_start"}, {"level", "1"}, {"duration", "0"}, {"mode", "_arena"}}},
        {[] { AppEventTracker::PushEvent_Level(5, 9, false, true, BrontixMode::Race); },
         "level_status",
         {{"action_name", "_finish"}, {"level", "5"}, {"duration", "9"}, {"result", "_win"}}},
        {[] { AppEventTracker::PushEvent_EntryClick("retry", BrontixMode::Free); },
         "retry_click",
         {{"level", 4}, {"mode", "gt"}}},
        {[] { AppEventTracker::PushEvent_EntryClick("reset", BrontixMode::Track); },
         "reset_click",
         {{"level", 4}, {"mode", "career"}}},
        {[] { AppEventTracker::PushEvent_UnlockCar(0, "car_2"); },
         "unlock_car_cash_play",
         {{"car_id", "car_2"}, {"level", 4}}},
        {[] {
             // Picks the _garage ending instead of _play. The flag stays set for the car_4 unlock
             // that follows, so these cases depend on their order.
             TempGlobalEvent::garageReady = true;
             AppEventTracker::PushEvent_UnlockCar(1, "car_3");
         },
         "unlock_car_diamond_garage",
         {{"car_id", "car_3"}, {"level", 4}}},
        {[] { AppEventTracker::PushEvent_UnlockCar(7, "car_4"); },
         "unlock_car_ads_garage",
         {{"car_id", "car_4"}, {"level", 4}}},
        {[] {
             // Cleared again, so this purchase gets the _play ending.
             TempGlobalEvent::garageReady = false;
             AppEventTracker::PushEvent_CarCustomize("decal", "car_4");
         },
         "purchase_decal_play",
         {{"car_id", "car_4"}, {"level", 4}}},
        {[] { AppEventTracker::PushEvent_RewardedButton(2); }, "rewarded_button", {{"session", 2}}},
        {[] { AppEventTracker::PushEvent_Feature_ForceAds(3); }, "fs_forced_ads_3", ordered_json::object()},
        {[] { AppEventTracker::PushEvent_SelectMode("select_mode_gt"); }, "select_mode_gt",
         ordered_json::object()},
        {[] { Tracker::LogEventML(Analytics::ML_EVENT_TYPE::fs_level_win_10); }, "fs_level_win_10",
         ordered_json::object()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].send();
        auto events = Events();
        // Exactly one new event per case. It stops the test on a mismatch, as back() on an empty
        // list would be undefined.
        ASSERT_EQ(events.size(), i + 1) << cases[i].name;
        EXPECT_EQ(events.back()["name"], cases[i].name);
        EXPECT_EQ(events.back()["params"], cases[i].params) << cases[i].name;
    }
}

TEST_F(AnalyticsTracker, UserPropertiesAndTheConsentedUserId) {
    auto* tracker = AddTracker();
    AppEventTracker::PushEventProperty_Level(6);
    // Properties are sent as text: the level as "6" and this flag as "false".
    AppEventTracker::PushEventProperty_RemoveAds(false);
    auto lines = sdk::common::SdkJournal::Read("analytics");
    ASSERT_EQ(lines.size(), 2u);  // no user id before consent
    EXPECT_EQ(lines[0]["name"], "unlock_level");
    EXPECT_EQ(lines[0]["value"], "6");
    EXPECT_EQ(lines[1]["name"], "status_remove_ads");
    EXPECT_EQ(lines[1]["value"], "false");

    // Called twice on purpose: the second call must add no line, so the count goes from 2 to 3 and
    // stays there.
    tracker->OnConsentGiven();
    tracker->OnConsentGiven();
    lines = sdk::common::SdkJournal::Read("analytics");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["call"], "setUserId");
    std::string id = lines[2]["id"];
    EXPECT_EQ(id.size(), 32u);
    // The id that was sent is the same one kept in the preferences.
    EXPECT_EQ(eng::Prefs::GetString(Analytics::TrackerController::userIdKey), id);
}

TEST_F(AnalyticsTracker, NothingBeforeReadyIsSentEvenLaterAndLateHandlersNeverRun) {
    int early = 0, late = 0;
    // Handlers can be added before any tracker exists, because the list is static. This one must
    // run exactly once.
    Tracker::AddOnFirebaseReady([&] { ++early; });
    auto* tracker = AddTracker(false);
    // Consent comes before readiness here. Unlike the events below, it is remembered, and the user
    // id goes out when the tracker gets ready.
    tracker->OnConsentGiven();
    AppEventTracker::PushEvent_Level(1, 0, true, false, BrontixMode::Track);
    AppEventTracker::PushEvent_RewardedButton(1);
    AppEventTracker::PushEvent_EntryClick("retry", BrontixMode::Track);
    Tracker::LogEventML("fs_rewarded_ads_1");
    EXPECT_FALSE(Tracker::IsReady());
    ASSERT_TRUE(rt.StepUntil([] { return Tracker::IsReady(); }, 2));
    EXPECT_EQ(early, 1);
    // Added after readiness, so it is never called, even over the ten frames that follow.
    Tracker::AddOnFirebaseReady([&] { ++late; });
    rt.Steps(10);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(Events().empty());
    auto lines = sdk::common::SdkJournal::Read("analytics");
    ASSERT_EQ(lines.size(), 1u);  // only the user id, once ready
    EXPECT_EQ(lines[0]["call"], "setUserId");
}

TEST_F(AnalyticsTracker, AFailedDependencyCheckLogsAndDropsEverything) {
    // Set before the tracker is added, so its dependency check finds this status.
    sdk::common::SdkProfile::Set({{"firebase", {{"dependencyStatus", "UnavailableUpdateRequired"}}}});
    int ready = 0;
    Tracker::AddOnFirebaseReady([&] { ++ready; });
    AddTracker(false);
    // A fixed number of frames, since readiness never comes and there is nothing to wait for.
    rt.Steps(60);
    EXPECT_FALSE(Tracker::IsReady());
    EXPECT_EQ(ready, 0);
    auto lines = rt.logs().Lines();
    // Index of the first log line with exactly this text, or -1 if there is none.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    };
    int failed = at("Could not resolve all Firebase dependencies: UnavailableUpdateRequired");
    // Must hold before lines[failed] is read, because -1 would index out of range.
    ASSERT_GE(failed, 0);
    EXPECT_EQ(lines[failed].level, eng::LogLevel::Error);
    // The second message must follow directly, with no other line between them.
    EXPECT_EQ(at("google rc failed"), failed + 1);
    AppEventTracker::PushEvent_RewardedButton(1);
    AppEventTracker::PushEvent_Level(1, 0, true, false, BrontixMode::Track);
    EXPECT_TRUE(sdk::common::SdkJournal::Read("analytics").empty());
}

TEST_F(AnalyticsTracker, ALaterTrackerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    auto* first = AddTracker();
    // Instance() already holds the first tracker, so this one has to go and leave it in place.
    auto* second = eng::SceneObject::Create("Tracker2")->AddComponent<Analytics::TrackerController>();
    // The raw pointer would dangle after the removal, whereas the Ref turns false and can still be
    // tested.
    eng::Ref<Analytics::TrackerController> secondRef(second);
    rt.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Analytics::TrackerController::Instance(), first);
}
