/*
 * Checks how remote settings pass between the stored preferences, the static fields of
 * RemoteConfigControl and a simulated server. Cached values are loaded first and go out as
 * defaults when Initialize starts a fetch. A successful fetch overwrites the fields whose new
 * values pass their checks, reparses the lists and writes the results back to the preferences; a
 * failed fetch or an oversized payload leaves the fields as they were. The server's answer is set
 * in the profile before Initialize.
 */
#include "engine/core/Prefs.hpp"
#include "tests/game/services/ServicesFixture.hpp"

namespace {
struct RemoteConfig : ServicesFixture {
    RemoteConfigControl* control() { return RemoteConfigControl::Instance(); }
    // Gives the index of the first log line that starts with the text, or -1. Matching the start
    // alone finds messages that end in a changing time.
    int LineIndex(const std::string& text) {
        auto lines = rt.logs().Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.rfind(text, 0) == 0) return static_cast<int>(i);
        return -1;
    }
};
}  // namespace

TEST_F(RemoteConfig, CachedValuesAreLoadedAndParsed) {
    // One item that is not a number drops the whole list to the built-in 3|8|15. The outer items
    // agree with it here, so it is 1|2| in the next test that tells this from item by item repair.
    eng::Prefs::SetString("levelRateData", "3|x|15");
    eng::Prefs::SetString("levelShowCarOffer", "4|12");
    eng::Prefs::SetString("ID_Admob_Bidding", " a | b ");
    // A stored 2 reads as false and the 1 below as true, so being nonzero is not enough.
    eng::Prefs::SetInt("tutorialEnabled", 2);
    eng::Prefs::SetInt("forcePlayFirstSession", 1);
    eng::Prefs::SetInt("interstitialAds_Interval", 12);
    eng::Prefs::SetInt("trackLevelToUnlockGTMode", -3);
    RemoteConfigControl::LoadCachedData();
    EXPECT_EQ(RemoteConfigControl::rateLevels, (std::vector<int>{3, 8, 15}));
    EXPECT_EQ(RemoteConfigControl::showCarOfferLevels, (std::vector<int>{4, 12}));
    EXPECT_EQ(RemoteConfigControl::IdsAdmobBidding, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(RemoteConfigControl::tutorialEnabled);
    EXPECT_TRUE(RemoteConfigControl::forcePlayFirstSession);
    EXPECT_EQ(RemoteConfigControl::interstitialAds_Interval, 12);
    EXPECT_EQ(RemoteConfigControl::trackLevelToUnlockGTMode, -3);
    EXPECT_EQ(RemoteConfigControl::minRatingScore, 4);  // absent: the built-in value
}

TEST_F(RemoteConfig, LevelListsFallBackWholeAndBiddingIdsLoseTheirSpaces) {
    struct Case {
        std::string rate, offer, bidding;
        std::vector<int> rateLevels, offerLevels;
        std::vector<std::string> ids;
    };
    // The closing separator of 1|2| leaves an item that is no number, so the result is 3, 8, 15
    // and not 1, 2. Number lists accept spaces around items and negative numbers. In ids the inner
    // spaces go too, and a||b keeps its three positions.
    const Case cases[] = {
        {"3|8|15", "2|10", "", {3, 8, 15}, {2, 10}, {}},
        {"", "5", "x", {3, 8, 15}, {5}, {"x"}},
        {"1|2|", "a|3", " id 1|id2 ", {3, 8, 15}, {2, 10}, {"id1", "id2"}},
        {" 4 | 9 ", "7|-1", "a||b", {4, 9}, {7, -1}, {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        // These fields and the parsed lists are static and carry over between rows: the third row
        // must replace the 5 parsed before it with the built-in 2, 10.
        RemoteConfigControl::levelRateData = c.rate;
        RemoteConfigControl::levelShowCarOffer = c.offer;
        RemoteConfigControl::ID_Admob_Bidding = c.bidding;
        RemoteConfigControl::ParseData();
        RemoteConfigControl::ParseDataAdmobBidding();
        EXPECT_EQ(RemoteConfigControl::rateLevels, c.rateLevels) << c.rate;
        EXPECT_EQ(RemoteConfigControl::showCarOfferLevels, c.offerLevels) << c.offer;
        EXPECT_EQ(RemoteConfigControl::IdsAdmobBidding, c.ids) << c.bidding;
    }
}

TEST_F(RemoteConfig, ASuccessfulFetchLogsInOrderReadsRangeChecksAndCaches) {
    sdk::common::SdkProfile::Set({{"firebase",
                                   {{"remoteValues",
                                     {{"interstitialAds_Interval", -5},
                                      {"minRatingScore", 5000000000LL},
                                      {"trackLevelToUnlockFreeMode", 7},
                                      {"velmar_Threshold", 0.02},
                                      {"tutorialEnabled", true},
                                      {"levelRateData", "2|4"},
                                      {"ID_Admob_Bidding", "p1 | p2"}}}}}});
    // Absent from the server's values above, so it shows that a fetch leaves such a field at its
    // loaded value. The load has to precede Initialize, which sends the loaded values.
    eng::Prefs::SetInt("lvSuggestNitros", 6);
    RemoteConfigControl::LoadCachedData();
    auto* c = control();
    int done = 0;
    c->OnFetchDone = [&] { ++done; };
    c->Initialize();
    ASSERT_TRUE(rt.StepUntil([&] { return c->isDataFetched; }, 3));
    EXPECT_EQ(done, 1);

    int configured = LineIndex("RemoteConfig configured and ready!");
    int fetching = LineIndex("Fetching data...");
    int completed = LineIndex("Fetch completed successfully!");
    int loaded = LineIndex("Remote data loaded and ready (last fetch time ");
    EXPECT_GE(configured, 0);
    // Nothing may be logged between these two lines, while others may precede the completion. The
    // last pair is adjacent as well, so the range warnings must fall outside it.
    EXPECT_EQ(fetching, configured + 1);
    EXPECT_GT(completed, fetching);
    EXPECT_EQ(loaded, completed + 1);

    EXPECT_EQ(RemoteConfigControl::interstitialAds_Interval, 30);  // negative: kept
    // 5000000000 is above 2147483647; cut to 32 bits it would become 705032704 and pass for a real
    // score.
    EXPECT_EQ(RemoteConfigControl::minRatingScore, 4);             // beyond 32 bits: kept
    EXPECT_TRUE(rt.logs().Contains("interstitialAds_Interval (-5) is negative", eng::LogLevel::Warning));
    EXPECT_TRUE(
        rt.logs().Contains("minRatingScore (5000000000) does not fit 32 bits", eng::LogLevel::Warning));
    EXPECT_EQ(RemoteConfigControl::trackLevelToUnlockFreeMode, 7);
    EXPECT_EQ(RemoteConfigControl::lvSuggestNitros, 6);  // not on the server: the cached default
    EXPECT_FLOAT_EQ(RemoteConfigControl::velmar_Threshold, 0.02f);
    EXPECT_TRUE(RemoteConfigControl::tutorialEnabled);
    EXPECT_EQ(RemoteConfigControl::rateLevels, (std::vector<int>{2, 4}));
    EXPECT_EQ(RemoteConfigControl::IdsAdmobBidding, (std::vector<std::string>{"p1", "p2"}));

    // The accepted values are written back so that the next load starts from them; a true flag is
    // stored as 1, the form the loader reads as true.
    EXPECT_EQ(eng::Prefs::GetInt("trackLevelToUnlockFreeMode"), 7);
    EXPECT_EQ(eng::Prefs::GetInt("tutorialEnabled"), 1);
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("velmar_Threshold"), 0.02f);
    EXPECT_EQ(eng::Prefs::GetString("levelRateData"), "2|4");
    EXPECT_EQ(eng::Prefs::GetInt("lvSuggestNitros"), 6);

    // The defaults sent are the cached values, each with its type.
    auto rc = sdk::common::SdkJournal::Read("remoteconfig");
    ASSERT_FALSE(rc.empty());
    EXPECT_EQ(rc[0]["call"], "setDefaults");
    auto& d = rc[0]["defaults"];
    EXPECT_EQ(d.begin().key(), "interstitialAds_Interval");
    EXPECT_EQ(d["lvSuggestNitros"], 6);
    // Still false although the fetch turned it true: the defaults go out before the remote values
    // are applied.
    EXPECT_EQ(d["tutorialEnabled"], false);
    EXPECT_EQ(d["levelShowCarOffer"], "2|10");
    EXPECT_EQ(d.size(), 16u);
}

TEST_F(RemoteConfig, FailedFetchesOnlyLogAndKeepTheCachedValues) {
    struct Case {
        const char* outcome;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"throttled", "Fetch encountered an error.", "Fetch throttled until "},
        {"failed", "Fetch encountered an error.", "Fetch failed for unknown reason"},
        {"canceled", "Fetch canceled.", "Latest Fetch call still pending."},
    };
    for (const auto& c : cases) {
        // Logs are read from this runtime, so a row checks its own messages.
        eng::test::Runtime fresh;
        ResetStatics();
        sdk::common::SdkProfile::Set(
            {{"firebase", {{"fetch", {{"outcome", c.outcome}}}, {"remoteValues", {{"minRatingScore", 2}}}}}});
        auto* control = RemoteConfigControl::Instance();
        int done = 0;
        control->OnFetchDone = [&] { ++done; };
        control->Initialize();
        // The flag stays false on failure, so there is no success to wait for; a fixed number of
        // steps runs, and the callback must still have fired once.
        fresh.Steps(120);
        EXPECT_EQ(done, 1) << c.outcome;
        EXPECT_FALSE(control->isDataFetched) << c.outcome;
        EXPECT_EQ(RemoteConfigControl::minRatingScore, 4) << c.outcome;
        EXPECT_FALSE(eng::Prefs::HasKey("minRatingScore")) << c.outcome;
        auto lines = fresh.logs().Lines();
        int a = -1, b = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text == c.first) a = static_cast<int>(i);
            if (lines[i].text.rfind(c.second, 0) == 0) b = static_cast<int>(i);
        }
        // Needed beside the next check: with the first message absent, a would be -1 and a second
        // message at index 0 would still equal a + 1.
        EXPECT_GE(a, 0) << c.outcome;
        EXPECT_EQ(b, a + 1) << c.outcome;
    }
}

// Values no field can hold keep the previous value with a warning, so what is cached and put in
// force agree and the next start reads the same.
TEST_F(RemoteConfig, UnfitRemoteNumbersKeepThePreviousValue) {
    // JSON has no literal for nan or infinity, so both come as text. 1e308 is a finite double but
    // far beyond a 32-bit integer.
    sdk::common::SdkProfile::Set({{"firebase",
                                   {{"remoteValues",
                                     {{"velmar_Threshold", "nan"},
                                      {"trackLevelToUnlockFreeMode", 1e308},
                                      {"minRatingScore", "inf"}}}}}});
    eng::Prefs::SetFloat("velmar_Threshold", 0.05f);
    eng::Prefs::SetInt("trackLevelToUnlockFreeMode", 9);
    RemoteConfigControl::LoadCachedData();
    auto* c = control();
    c->Initialize();
    // Rejecting every value sent does not fail the fetch: the flag is still set.
    ASSERT_TRUE(rt.StepUntil([&] { return c->isDataFetched; }, 3));
    EXPECT_FLOAT_EQ(RemoteConfigControl::velmar_Threshold, 0.05f);
    EXPECT_EQ(RemoteConfigControl::trackLevelToUnlockFreeMode, 9);
    EXPECT_EQ(RemoteConfigControl::minRatingScore, 4);
    EXPECT_TRUE(rt.logs().Contains("velmar_Threshold (nan) is not a finite float", eng::LogLevel::Warning));
    EXPECT_TRUE(rt.logs().Contains("trackLevelToUnlockFreeMode (1e+308) is not a whole number", eng::LogLevel::Warning));
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("velmar_Threshold"), 0.05f);
    EXPECT_EQ(eng::Prefs::GetInt("trackLevelToUnlockFreeMode"), 9);
}

// A payload or a cached text over 1 MB is refused whole, with a warning.
TEST_F(RemoteConfig, PayloadsAndCachesOverOneMegabyteAreRefused) {
    const std::string huge(1500 * 1024, 'x');
    eng::Prefs::SetString("levelRateData", huge);
    RemoteConfigControl::LoadCachedData();
    EXPECT_EQ(RemoteConfigControl::levelRateData, "3|8|15");
    EXPECT_TRUE(rt.logs().Contains("Cached value of levelRateData is", eng::LogLevel::Warning));
    // The small score of 2 travels with the huge text; the field staying at 4 shows that the whole
    // payload is dropped, not just the long entry.
    sdk::common::SdkProfile::Set({{"firebase", {{"remoteValues", {{"levelRateData", huge}, {"minRatingScore", 2}}}}}});
    auto* c = control();
    int done = 0;
    c->OnFetchDone = [&] { ++done; };
    c->Initialize();
    ASSERT_TRUE(rt.StepUntil([&] { return done > 0; }, 3));
    EXPECT_EQ(RemoteConfigControl::minRatingScore, 4);
    EXPECT_TRUE(rt.logs().Contains("payload is over 1 MB", eng::LogLevel::Warning));
}
