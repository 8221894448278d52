#include <filesystem>

#include "game/services/GameStartup.hpp"
#include "tests/game/services/ServicesFixture.hpp"

namespace {

struct GameStartupRun : ServicesFixture {
    GameStartupRun() { GameStartup::ResetStatics(); }
    ~GameStartupRun() override { GameStartup::ResetStatics(); }

    // A stored record of the given session count (the load counts this run as one more).
    void StoreRecord(int sessionsBefore, int dayActive) {
        UserData::current.reset();
        UserData stored;
        stored.session = sessionsBefore;
        stored.dayActive = dayActive;
        eng::Prefs::SetString(UserData::storeKey, stored.ToJson());
    }
    std::vector<std::string> UserProperties() const {
        std::vector<std::string> out;
        for (auto& line : sdk::common::SdkJournal::Read("analytics"))
            if (line["call"] == "setUserProperty") out.push_back(line["name"].get<std::string>() + "=" + line["value"].get<std::string>());
        return out;
    }
};

// The first session sets the level and remove-ads properties once Firebase is ready; the first day's
// second session sends its funnel event; later sessions neither. A second run of the steps adds nothing.
TEST_F(GameStartupRun, FirstSessionsSendTheirEventsOnceFirebaseIsReady) {
    struct Case {
        int sessionsBefore, dayActive;
        std::vector<std::string> properties;
        size_t funnelEvents;
    };
    const Case cases[] = {
        {0, 0, {"unlock_level=1", "status_remove_ads=false"}, 0},
        {1, 1, {}, 1},
        {1, 3, {}, 0},  // a later day
        {5, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sessionsBefore);
        ResetStatics();
        GameStartup::ResetStatics();
        UserData::ResetStatics();
        std::filesystem::remove(sdk::common::SdkJournal::FileFor("analytics"));
        StoreRecord(c.sessionsBefore, c.dayActive);
        GameStartup::Run();
        ASSERT_TRUE(UserData::IsLoaded());
        EXPECT_EQ(UserData::current->session, c.sessionsBefore + 1);
        EXPECT_TRUE(UserProperties().empty());  // nothing before Firebase is ready
        auto* tracker = AddTracker();
        ASSERT_TRUE(Analytics::Tracker::IsReady());
        GameStartup::Run();
        GameStartup::OnFirebaseReady();
        EXPECT_EQ(UserProperties(), c.properties);
        EXPECT_EQ(Events("fs_start_level_7_d0").size(), c.funnelEvents);
        eng::DestroyImmediate(&tracker->sceneObject());
    }
}

// Cached remote values are applied at the first run of the steps, and remote configuration starts
// with Firebase.
TEST_F(GameStartupRun, AppliesCachedRemoteValuesAndStartsRemoteConfiguration) {
    eng::Prefs::SetInt("trackLevelToUnlockFreeMode", 9);
    GameStartup::Run();
    EXPECT_EQ(RemoteConfigControl::trackLevelToUnlockFreeMode, 9);
    EXPECT_TRUE(GameStartup::loadRemoteConfigCachedData);
    EXPECT_FALSE(GameStartup::firebaseReadyInvoked);
    AddTracker();
    EXPECT_TRUE(GameStartup::firebaseReadyInvoked);
    bool fetched = false;
    for (auto& line : sdk::common::SdkJournal::Read("remoteconfig")) fetched |= line["call"] == "setDefaults";
    EXPECT_TRUE(fetched);
}

}  // namespace
