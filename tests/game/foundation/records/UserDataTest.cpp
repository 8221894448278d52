/*
 * Drives the saved player record through simulated program starts and checks what survives each
 * one. A case puts text under the "user_data" preference or lets UserData::Load build a new
 * record, works on UserData::current, saves, and reads the result back as JSON or through
 * NextProcess and another Load. Because Load does nothing while a record is loaded, a case that
 * loads again must reset the statics first, directly or through NextProcess. The fixture pins the
 * clock at noon UTC on 1 June 2024, so day counts depend on it unless a case overrides the time.
 * The RecordParts tests build the record's parts directly, with no runtime or store.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/foundation/records/RecordJson.hpp"
#include "tests/game/foundation/FoundationTest.hpp"

using namespace foundation_test;
using Ids = std::vector<std::string>;

namespace {
// The cars a new record both owns and has selected, in this order; the first is also its free-mode
// car.
const Ids kDefaults{"car_9", "car_10", "car_11", "car_12"};

class UserDataTest : public FoundationTest {};
}  // namespace

// With nothing stored, Load builds a record that already counts this start: session and dayActive
// are 1, not 0.
TEST_F(UserDataTest, FirstRunOnAnEmptyStore) {
    EXPECT_FALSE(UserData::IsLoaded());
    ASSERT_TRUE(UserData::Load(false));
    const UserData& u = *UserData::current;
    EXPECT_EQ(u.session, 1);
    EXPECT_EQ(u.dayActive, 1);
    for (int counter : {u.level, u.levelTrack, u.levelRamp, u.levelFree, u.levelRace}) EXPECT_EQ(counter, 1);
    EXPECT_EQ(u.carData.carIds, kDefaults);
    EXPECT_EQ(u.carData.selectedCarIds, kDefaults);
    EXPECT_EQ(u.carData.selectedCarFreeMode, "car_9");
    EXPECT_TRUE(u.actorData.actorIds.empty());
    EXPECT_EQ(u.cash, 0);
    EXPECT_TRUE(u.IsFirstLevel());
    EXPECT_TRUE(UserData::IsLoaded());

    // A second load in the same process changes nothing.
    std::string before = u.ToJson();
    // The return value tells whether this call did the loading, so a repeated call gives false and
    // session is not counted twice.
    EXPECT_FALSE(UserData::Load(false));
    EXPECT_EQ(UserData::current->ToJson(), before);
    // Loading by itself stores nothing; the key is still absent until a Save.
    EXPECT_FALSE(eng::Prefs::HasKey("user_data"));
}

// Each case is two starts of the program: the first saves at savedAt, the second loads at
// nextStart.
TEST_F(UserDataTest, SessionsCountStartsAndDaysCountUtcDates) {
    struct Case {
        const char* name;
        GameClock::TimePoint savedAt, nextStart;
        // Minutes to add to UTC for local time; it varies so that the local and the UTC date can
        // disagree.
        minutes localOffset;
        int dayActive;
    };
    // With -180 minutes, 23:00 and 01:00 UTC are 20:00 and 22:00 on the same local day, yet the
    // UTC date changes and the count rises to 2. With +120, 20:00 and 23:00 UTC fall on two local
    // days but one UTC date, so it stays 1. A gap of a year adds one day, since active days are
    // counted, not elapsed ones.
    const Case cases[] = {
        {"later the same UTC day", Utc(2024, 6, 1, 8), Utc(2024, 6, 1, 23, 59), minutes(0), 1},
        {"the next UTC day", Utc(2024, 6, 1, 8), Utc(2024, 6, 2, 0, 1), minutes(0), 2},
        {"same local day, next UTC day", Utc(2024, 6, 1, 23), Utc(2024, 6, 2, 1), minutes(-180), 2},
        {"next local day, same UTC day", Utc(2024, 6, 1, 20), Utc(2024, 6, 1, 23), minutes(120), 1},
        {"a year later", Utc(2024, 6, 1), Utc(2025, 6, 1), minutes(0), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the store and the statics must be emptied: a record left in either would carry the
        // previous case's session into this one.
        eng::Prefs::DeleteAll();
        ResetStatics();
        GameClock::Override(c.savedAt, c.localOffset);
        UserData::Load(false);
        UserData::Save();
        NextProcess();
        // The clock moves only after the restart, so whatever is written on quitting still belongs
        // to savedAt.
        GameClock::Override(c.nextStart, c.localOffset);
        ASSERT_TRUE(UserData::Load(false));
        EXPECT_EQ(UserData::current->session, 2);
        EXPECT_EQ(UserData::current->dayActive, c.dayActive);
        // The flag must agree with the counter: it is set exactly in the cases where dayActive
        // went from 1 to 2.
        EXPECT_EQ(UserData::current->isDifferentDayFromLastSession, c.dayActive == 2);
    }
}

TEST_F(UserDataTest, LastActiveTimeHasOneInvariantForm) {
    // Nine hours ahead, the local time is already 08:59:58 on 31 December. The stored text must
    // still show the UTC date and end in Z, or a change of time zone between starts would shift
    // the day count.
    GameClock::Override(Utc(2024, 12, 30, 23, 59) + seconds(58), hours(9));
    UserData::Load(false);
    UserData::Save();
    EXPECT_EQ(StoredRecord()["lastActiveTime"], "2024-12-30T23:59:58Z");

    struct Case {
        const char* text;
        bool parses;
    };
    // The T, the final Z and real calendar values are all required: 29 February passes in 2024 but
    // not in 2023, and hour 24 is refused. A text that parses must also format back to itself.
    for (auto c : {Case{"2024-12-30T23:59:58Z", true}, Case{"2024-02-29T00:00:00Z", true},
                   Case{"2023-02-29T00:00:00Z", false}, Case{"12/30/2024 11:59:58 PM", false},
                   Case{"30.12.2024 23:59:58", false}, Case{"2024-12-30T23:59:58", false},
                   Case{"2024-12-30 23:59:58Z", false}, Case{"2024-13-01T00:00:00Z", false},
                   Case{"2024-12-30T24:00:00Z", false}, Case{"", false}}) {
        auto parsed = GameClock::ParseIso8601(c.text);
        EXPECT_EQ(parsed.has_value(), c.parses) << c.text;
        if (parsed) { EXPECT_EQ(GameClock::ToIso8601(*parsed), c.text); }
    }
}

TEST_F(UserDataTest, StoredDayCountingRules) {
    struct Case {
        const char* name;
        std::string record;
        int dayActive;
    };
    // Today is the fixture's 1 June 2024. A readable earlier date adds a day (4 becomes 5), while
    // an unreadable one leaves the count alone, except that 0 is raised to 1 because the current
    // day counts.
    const Case cases[] = {
        {"saved yesterday", R"({"dayActive":4,"lastActiveTime":"2024-05-31T22:00:00Z"})", 5},
        {"saved earlier today", R"({"dayActive":4,"lastActiveTime":"2024-06-01T01:00:00Z"})", 4},
        {"unreadable time", R"({"dayActive":4,"lastActiveTime":"31/05/2024 22:00"})", 4},
        {"unreadable time, no days yet", R"({"dayActive":0,"lastActiveTime":"garbled"})", 1},
        // Beyond the clock's range: unreadable, not an overflowed date.
        {"year past the clock", R"({"dayActive":4,"lastActiveTime":"2405-05-31T23:00:00Z"})", 4},
        {"year before the clock", R"({"dayActive":0,"lastActiveTime":"1007-05-31T23:00:00Z"})", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Store overwrites the same key, so clearing the statics is enough to make the next Load
        // read the new text.
        ResetStatics();
        Store(c.record);
        UserData::Load(false);
        EXPECT_EQ(UserData::current->dayActive, c.dayActive);
    }
}

// Counters already at the largest int stay there on the next start instead of wrapping negative.
TEST_F(UserDataTest, SessionAndDayCountersSaturate) {
    GameClock::Override(Utc(2024, 6, 1, 12), minutes(0));
    // The stored time is on the previous UTC day, so this start is due to raise dayActive as well
    // as session; with a time from today the day counter would not be tested.
    Store(R"({"session":2147483647,"dayActive":2147483647,"lastActiveTime":"2024-05-31T22:00:00Z"})");
    UserData::Load(false);
    EXPECT_EQ(UserData::current->session, 2147483647);
    EXPECT_EQ(UserData::current->dayActive, 2147483647);
    UserData::Save();
    EXPECT_EQ(StoredRecord()["session"], 2147483647);
}

// Counters that the game adds to stop at the largest int too.
TEST_F(UserDataTest, StoredCountersSaturate) {
    // Adding 5 to 2147483646 would pass the limit by 4, so the sum has to be clamped; the reward
    // index starts at the limit itself.
    Store(R"({"tempData":{"receiveRewardIndex":2147483647},
              "adsData":{"rewardedAdCounters":[{"id":"car_6","count":2147483646}]}})");
    UserData::Load(false);
    auto& record = *UserData::current;
    record.tempData.OnReceiveDailyReward();
    EXPECT_EQ(record.tempData.receiveRewardIndex, 2147483647);
    record.adsData.AddRewardedAdsCount("car_6", 5);
    EXPECT_EQ(record.adsData.GetRewardedAdsCount("car_6"), 2147483647);
}

// A float beyond float range would load as infinity and save as null: it is refused with a
// warning and the field keeps its value.
TEST_F(UserDataTest, FloatsBeyondFloatRangeAreRefused) {
    // The largest float is about 3.4e38, so 1e39 fits a JSON double but not the field. Session
    // still goes from 3 to 4, which shows that one refused field does not discard the rest of the
    // record.
    Store(R"({"session":3,"progressData":{"recordedHighestHeight":1e39}})");
    UserData::Load(false);
    EXPECT_EQ(UserData::current->session, 4);
    EXPECT_EQ(UserData::current->progressData.recordedHighestHeight, 0.f);
    EXPECT_TRUE(rt->logs().Contains("Record field \"recordedHighestHeight\" could not be read"));
    UserData::Save();
    EXPECT_EQ(StoredRecord()["progressData"]["recordedHighestHeight"], 0);
    // A colour is read channel by channel: r is refused and keeps 0.1, while g still takes 0.5.
    RecordJson::Json json = RecordJson::Json::parse(R"({"r":1e39,"g":0.5})");
    eng::Color c(0.1f, 0.2f, 0.3f, 1);
    RecordJson::Read(json, c);
    EXPECT_EQ(c.r, 0.1f);
    EXPECT_EQ(c.g, 0.5f);
    // The limit holds for negative values too, and Read reports the refusal by returning false.
    EXPECT_FALSE(RecordJson::Read(RecordJson::Json(-1e300), c.a));
}

TEST_F(UserDataTest, StoredJsonKeepsKeyOrderAndReadsWhatItCan) {
    UserData::Load(false);
    // Just the id and suspension are set, so the other values in the stored text below are the
    // defaults of a customize property.
    auto prop = std::make_shared<CarCustomizeProperty>();
    prop->carId = "car_10";
    prop->suspension = 0.1f;
    UserData::current->carData.carCustomizeKeepers.push_back(prop);
    UserData::current->adsData.AddRewardedAdsCount("car_6", 2);
    UserData::Save();

    // An ordered_json is needed here, because the library's ordinary json type sorts keys and
    // would hide a change in the written order.
    auto stored = StoredRecord();
    std::vector<std::string> keys;
    for (auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys, (Ids{"name", "level", "levelTrack", "levelRamp", "levelFree", "levelRace", "cash", "diamond",
                         "dayActive", "session", "rated", "lastActiveTime", "highScore", "nitroCount",
                         "isNitroUnlocked", "adsData", "carData", "actorData", "tempData", "progressData",
                         "dataVersion"}));
    auto keeper = stored["carData"]["carCustomizeKeepers"][0];
    // The dump is compared as exact text, so key order and number form both count. Widened to
    // double, 0.1f would print as 0.10000000149011612; the record has to hold the short 0.1.
    EXPECT_EQ(keeper.dump(),
              R"({"carId":"car_10","mainColor":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},)"
              R"("decorColor":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"decalTextureId":"","rimId":"Rim_010",)"
              R"("tireId":"Tire_010","wheelId":"Wheel_01","suspension":0.1})");
    EXPECT_EQ(stored["adsData"]["rewardedAdCounters"].dump(), R"([{"id":"car_6","count":2}])");

    // Missing keys keep their defaults, unknown keys and values of the wrong kind are passed over.
    ResetStatics();
    // Kinds are matched strictly: the number 1 is not taken as true for rated, and 3.5 is not cut
    // to 3 for levelRamp. In carIds the 7 is dropped and the remaining ids close up. The partial
    // mainColor replaces only g, so the default red (1, 0, 0, 1) becomes (1, 0.5, 0, 1).
    Store(R"({"cash":"lots","diamond":12,"unknown":{"x":1},"rated":1,"levelRamp":3.5,"name":null,
              "carData":{"carIds":["car_2",7,"car_3","car_5","car_13"],
                         "carCustomizeKeepers":[{"carId":"car_2","mainColor":{"g":0.5},"suspension":"x"}]}})");
    UserData::Load(false);
    const UserData& u = *UserData::current;
    EXPECT_EQ(u.cash, 0);
    EXPECT_EQ(u.diamond, 12);
    EXPECT_FALSE(u.rated);
    EXPECT_EQ(u.levelRamp, 1);
    EXPECT_EQ(u.name, "Me");
    EXPECT_EQ(u.carData.carIds, (Ids{"car_2", "car_3", "car_5", "car_13"}));
    ASSERT_EQ(u.carData.carCustomizeKeepers.size(), 1u);
    auto& loaded = *u.carData.carCustomizeKeepers[0];
    EXPECT_EQ(loaded.mainColor, eng::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(loaded.wheelId, "Wheel_01");
    EXPECT_FLOAT_EQ(loaded.suspension, 0);
}

TEST_F(UserDataTest, TextThatIsNotUtf8IsSavedReadably) {
    UserData::Load(false);
    // The bytes FF and FE cannot occur in UTF-8, and the JSON library's default strict dump throws
    // on them. Each is expected to be saved as the replacement character U+FFFD, whose bytes are
    // EF BF BD, so the record stays parseable.
    UserData::current->name = "Me\xff\xfe";
    UserData::Save();
    auto stored = StoredRecord();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["name"], "Me\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(UserDataTest, OldRecordIsMigratedOnceAndKeepsItsNewIds) {
    // This record has no dataVersion and uses old car ids. Some of them, such as car_4 and car_6,
    // are also valid new ids, so the conversion must run once: a second pass would turn a car into
    // a different one.
    Store(R"({"level":7,"levelTrack":3,"carData":{"carIds":["C_140","car_4"],)"
          R"("selectedCarIds":["C-220","C_010","C_075","C_090"],"selectedCarFreeMode":"",)"
          R"("carCustomizeKeepers":[{"carId":"C_190"},{"carId":"car_6"}]}})");
    UserData::Load(false);
    {
        const CarData& cars = UserData::current->carData;
        // The value comes from the old level, 7, not from the stored levelTrack of 3.
        EXPECT_EQ(UserData::current->levelTrack, 7);
        // Two entries for the stored ids are followed by the four defaults. Duplicates are not
        // merged, so car_9 and car_10 appear twice.
        EXPECT_EQ(cars.carIds, (Ids{"car_9", "car_10", "car_9", "car_10", "car_11", "car_12"}));
        EXPECT_EQ(cars.selectedCarIds, (Ids{"car_1", "car_2", "car_5", "car_8"}));
        EXPECT_EQ(cars.selectedCarFreeMode, "car_9");
        EXPECT_EQ(cars.carCustomizeKeepers[0]->carId, "car_10");
        EXPECT_EQ(cars.carCustomizeKeepers[1]->carId, "car_11");
    }
    UserData::Save();
    // Every round loads what the last one saved. If the conversion ran again, the selected ids
    // would change or the owned list would grow beyond six.
    for (int start = 2; start <= 3; ++start) {
        NextProcess();
        UserData::Load(false);
        const CarData& cars = UserData::current->carData;
        EXPECT_EQ(cars.selectedCarIds, (Ids{"car_1", "car_2", "car_5", "car_8"})) << "start " << start;
        EXPECT_EQ(cars.carIds.size(), 6u);
        EXPECT_EQ(cars.carCustomizeKeepers[0]->carId, "car_10");
        UserData::Save();
    }
}

TEST_F(UserDataTest, CarsBoughtUnderMappedIdsSurviveTheNextStart) {
    UserData::Load(false);
    auto& cars = UserData::current->carData;
    // These are current ids, some of which the migration would map if it met them in an old
    // record. A record saved now must load with them untouched.
    for (const char* id : {"car_1", "car_4", "car_6", "car_7"}) cars.AddCar(id);
    cars.selectedCarFreeMode = "car_7";
    auto prop = std::make_shared<CarCustomizeProperty>();
    prop->carId = "car_4";
    cars.carCustomizeKeepers.push_back(prop);
    UserData::Save();
    NextProcess();
    UserData::Load(false);
    const CarData& loaded = UserData::current->carData;
    EXPECT_EQ(loaded.carIds, (Ids{"car_9", "car_10", "car_11", "car_12", "car_1", "car_4", "car_6", "car_7"}));
    // Four defaults and four purchases make eight cars, but the selection holds six, so car_9 and
    // car_10, the oldest, have dropped out while remaining owned.
    EXPECT_EQ(loaded.selectedCarIds, (Ids{"car_11", "car_12", "car_1", "car_4", "car_6", "car_7"}));
    EXPECT_EQ(loaded.selectedCarFreeMode, "car_7");
    // Shared pointers are compared, so the lookup must return the very entry in the list and not a
    // copy.
    EXPECT_EQ(loaded.GetCustomizeProperty("car_4"), loaded.carCustomizeKeepers[0]);
}

TEST_F(UserDataTest, AnUnreadableRecordIsKeptAsideAndANewOneStarts) {
    // The last three texts are valid JSON but not objects, and count as unreadable just like the
    // broken ones.
    for (std::string bad : {"{\"cash\": 500,", "not json", "[1,2,3]", "42", "null"}) {
        SCOPED_TRACE(bad);
        ResetStatics();
        eng::Prefs::DeleteAll();
        // The runtime lives through all the rounds, so an error logged for the previous text would
        // otherwise satisfy the log check below.
        rt->logs().Clear();
        Store(bad);
        ASSERT_TRUE(UserData::Load(false));
        EXPECT_EQ(UserData::current->session, 1);
        EXPECT_EQ(UserData::current->cash, 0);
        EXPECT_EQ(eng::Prefs::GetString("user_data_corrupt"), bad);
        EXPECT_TRUE(rt->logs().Contains("user_data_corrupt", eng::LogLevel::Error));
        // The backup is on disk before anything else is written.
        NextProcess();
        EXPECT_EQ(eng::Prefs::GetString("user_data_corrupt"), bad);
        // Load leaves the bad text under its own key, so the next start meets it again and begins
        // another new record. That is why session is 1, not 2, after the save below.
        EXPECT_EQ(eng::Prefs::GetString("user_data"), bad);
        UserData::Load(false);
        UserData::Save();
        EXPECT_EQ(eng::Prefs::GetString("user_data_corrupt"), bad);
        EXPECT_EQ(StoredRecord()["session"], 1);
    }
}

TEST_F(UserDataTest, DailyRewardComparesWholeLocalDates) {
    struct Case {
        const char* name;
        GameClock::TimePoint claimed, today;
        bool available;
    };
    // Comparing the day of the year alone would go wrong here: 30 December 2024 is day 365 and 2
    // January is day 2, and 1 June 2023 and 31 May 2024 are both day 152 because of the leap day.
    const Case cases[] = {
        {"claimed late December, next January", Utc(2024, 12, 30), Utc(2025, 1, 2), true},
        {"claimed on New Year's Eve, next day", Utc(2024, 12, 31), Utc(2025, 1, 1), true},
        {"claimed today", Utc(2024, 6, 1, 8), Utc(2024, 6, 1, 20), false},
        {"claimed yesterday", Utc(2024, 5, 31), Utc(2024, 6, 1), true},
        {"claimed a year ago to the day", Utc(2023, 6, 1), Utc(2024, 5, 31), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Prefs::DeleteAll();
        ResetStatics();
        GameClock::Override(c.claimed);
        UserData::Load(false);
        EXPECT_TRUE(UserData::current->tempData.IsDailyRewardAvailable());
        UserData::current->tempData.OnReceiveDailyReward();
        // The index counts from 0, so the first claim lands on 0 and not 1.
        EXPECT_EQ(UserData::current->tempData.receiveRewardIndex, 0);
        UserData::Save();
        NextProcess();
        GameClock::Override(c.today);
        UserData::Load(false);
        EXPECT_EQ(UserData::current->tempData.IsDailyRewardAvailable(), c.available);
    }
}

TEST_F(UserDataTest, ClaimsStoredWithoutAYearAreDatedOnce) {
    struct Case {
        int lastDay;
        bool available;
    };
    // Today is 2025-01-02, day 2: a later day of the year was last year's.
    GameClock::Override(Utc(2025, 1, 2));
    // Against day 2, a stored 365 lies ahead and so belongs to last year, 2 is today's claim, and
    // 1 is yesterday's. The value -1 is no day of the year and leaves the reward available.
    for (auto c : {Case{365, true}, Case{2, false}, Case{1, true}, Case{-1, true}}) {
        ResetStatics();
        Store(R"({"tempData":{"dailyRewardLastDay":)" + std::to_string(c.lastDay) + "}}");
        UserData::Load(false);
        EXPECT_EQ(UserData::current->tempData.IsDailyRewardAvailable(), c.available) << c.lastDay;
    }
}

TEST_F(UserDataTest, AddCarKeepsAtMostSixSelected) {
    UserData::Load(false);
    CarData& cars = UserData::current->carData;
    cars.AddCar("car_1");
    cars.AddCar("car_2");
    EXPECT_EQ(cars.selectedCarIds, (Ids{"car_9", "car_10", "car_11", "car_12", "car_1", "car_2"}));
    // The seventh car pushes out the one at the front, car_9, while carIds keeps all seven.
    cars.AddCar("car_3");
    EXPECT_EQ(cars.selectedCarIds, (Ids{"car_10", "car_11", "car_12", "car_1", "car_2", "car_3"}));
    EXPECT_EQ(cars.carIds.size(), 7u);
    // Adding an owned car is ignored even when it is no longer selected, as with car_9, so AddCar
    // cannot be used to select it again. An empty id is ignored too.
    for (const char* ignored : {"car_9", "car_3", ""}) cars.AddCar(ignored);
    EXPECT_EQ(cars.selectedCarIds, (Ids{"car_10", "car_11", "car_12", "car_1", "car_2", "car_3"}));
    EXPECT_EQ(cars.carIds.size(), 7u);
    EXPECT_EQ(cars.GetCustomizeProperty("car_3"), nullptr);
}

TEST_F(UserDataTest, ResourcesAndTheirEvent) {
    UserData::Load(false);
    int raised = 0;
    // The handler refers to a local variable while the event is static, so it must be removed
    // before the test returns.
    auto token = UserData::onChangeResource.Add([&] { ++raised; });
    UserData::AddResource(ResourceType::Cash, 100);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(UserData::GetResource(ResourceType::Cash), 100);
    UserData::SpendResource(ResourceType::Cash, 150);  // callers check the balance, not this
    EXPECT_EQ(UserData::GetResource(ResourceType::Cash), -50);
    UserData::current->cash = 10;
    // The count is from the add and the spend; assigning the field directly raises nothing, so
    // listeners would not hear of it.
    EXPECT_EQ(raised, 2);
    UserData::SetResource(ResourceType::Diamond, 7);
    EXPECT_EQ(UserData::current->diamond, 7);

    // A resource type with no field behind it: adding still raises the event, but no balance
    // changes and reading gives 0.
    auto other = static_cast<ResourceType>(5);
    UserData::AddResource(other, 3);
    EXPECT_EQ(raised, 3);
    UserData::SetResource(other, 3);
    EXPECT_EQ(UserData::GetResource(other), 0);
    EXPECT_EQ(UserData::current->cash, 10);
    EXPECT_EQ(UserData::current->diamond, 7);

    UserData::current->cash = 2147483647;
    UserData::AddResource(ResourceType::Cash, 1);
    // Unlike the session and day counters, cash wraps: 2147483647 plus 1 becomes the smallest int.
    // It is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(UserData::current->cash, -2147483647 - 1);
    UserData::onChangeResource.Remove(token);
}

TEST_F(UserDataTest, NothingIsWrittenOrChangedBeforeTheFirstLoad) {
    // Before a Load there is no current record, so Save writes nothing and logs an error, the
    // added cash is dropped, and the balance reads as 0.
    UserData::Save();
    UserData::AddResource(ResourceType::Cash, 5);
    EXPECT_EQ(UserData::GetResource(ResourceType::Cash), 0);
    EXPECT_FALSE(eng::Prefs::HasKey("user_data"));
    EXPECT_TRUE(rt->logs().Contains("before the player record was loaded", eng::LogLevel::Error));
}

TEST(RecordParts, AdsCountersAndActors) {
    AdsData ads;
    EXPECT_EQ(ads.GetRewardedAdsCount("car_6"), 0);
    ads.AddRewardedAdsCount("car_6", 1);
    ads.AddRewardedAdsCount("car_6", 2);
    ads.AddRewardedAdsCount("car_14", 1);
    EXPECT_EQ(ads.GetRewardedAdsCount("car_6"), 3);
    // Ids are matched by exact case, and an unknown id counts as 0.
    EXPECT_EQ(ads.GetRewardedAdsCount("CAR_6"), 0);
    ads.RemoveRewardedAdsCount("car_6");
    EXPECT_EQ(ads.GetRewardedAdsCount("car_6"), 0);
    EXPECT_EQ(ads.rewardedAdCounters.size(), 1u);

    ActorData actors;
    actors.UnlockActor("", true);
    actors.UnlockActor("TPS_Chimp", false);
    // The actor is already unlocked, so this call neither adds it twice nor selects it: the flag
    // matters only on the first unlock.
    actors.UnlockActor("TPS_Chimp", true);
    EXPECT_EQ(actors.actorIds, Ids{"TPS_Chimp"});
    EXPECT_FALSE(actors.IsActorSelected("TPS_Chimp"));
    for (const char* id : {"a", "b", "c", "d", "e"}) actors.UnlockActor(id, true);
    // New actors go to the front and four fit, so the fifth pushes out "a", which stays unlocked.
    // Cars differ: they join at the back and six fit.
    EXPECT_EQ(actors.selectedActorIds, (Ids{"e", "d", "c", "b"}));
    EXPECT_TRUE(actors.IsActorUnlocked("a"));
    EXPECT_FALSE(actors.IsActorSelected("a"));
    ActorData fresh;
    fresh.OnAfterLoad();
    EXPECT_EQ(fresh.actorIds, ActorData::defaultActorIds);
    EXPECT_EQ(fresh.selectedActorIds, ActorData::defaultActorIds);
}

TEST(RecordParts, FirstLevelIsBelowFourTogether) {
    struct Case {
        int track, ramp, free;
        bool first;
    };
    // The sum of the three levels decides, not each one: 0 + 1 + 2 is 3 and still first, while 2 +
    // 1 + 1 is 4 and is not.
    for (auto c : {Case{1, 1, 1, true}, Case{2, 1, 1, false}, Case{1, 1, 2, false}, Case{0, 1, 2, true}}) {
        UserData u;
        u.levelTrack = c.track;
        u.levelRamp = c.ramp;
        u.levelFree = c.free;
        EXPECT_EQ(u.IsFirstLevel(), c.first);
    }
}
