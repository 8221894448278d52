/*
 * Plays the home scene from its first start to the handover to the track scene, by pressing
 * buttons at their scene paths. Much of what the screens decide is kept in statics, such as the
 * chosen mode and level, so the fixture resets them before the scene loads and again after each
 * test. The tests then read those statics together with what is shown.
 */
#include <gtest/gtest.h>

#include "content/Content.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/ads/MDRController.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/frontend/GarageUIController.hpp"
#include "game/frontend/HomeSceneController.hpp"
#include "game/frontend/LoadingUIController.hpp"
#include "game/frontend/map/MapUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// The home scene as a fresh install starts it, at 60 frames a second.
struct HomeScene : ::testing::Test {
    test::Runtime rt;
    void SetUp() override {
        Reset();
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene(0);
        rt.Step(1.0 / 60);
    }
    void TearDown() override { Reset(); }
    // Called on both sides of a test: before, because other tests in the process may have left
    // values behind; after, so that this one leaves none. It must run before LoadScene, since the
    // first frame already changes some of these, such as garageReady.
    static void Reset() {
        HomeSceneController::ResetStatics();
        UserData::ResetStatics();
        RemoteConfigControl::ResetStatics();
        Mediora::MDRController::ResetStatics();
        Analytics::TrackerController::_instance = {};
        Analytics::Tracker::RemoveAllOnFirebaseReady();
        LoadingUIController::instance = {};
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackGamePlay::trackLevelIndex = TrackGamePlay::rampLevelIndex = 0;
        TempGlobalEvent::garageReady = false;
    }
    // Presses the button itself, with no touch position involved. A path that is absent, hidden or
    // holds no Button gives false and presses nothing, so a true result also proves that the
    // button was on show.
    bool Tap(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        auto* b = o && o->activeInHierarchy() ? o->GetComponent<Button>() : nullptr;
        if (b) b->Press();
        return b != nullptr;
    }
    // Asks for the whole chain of parents, so an object that is on inside a hidden screen counts
    // as not shown.
    bool Shown(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        return o && o->activeInHierarchy();
    }
};

TEST_F(HomeScene, StartsBehindTheSplashAndHandsTheChosenLevelToTheTrackScene) {
    EXPECT_TRUE(TempGlobalEvent::garageReady);
    EXPECT_TRUE(HomeSceneController::playSceneLoaded);
    EXPECT_FALSE(HomeSceneController::userDataFirstLoaded);
    EXPECT_TRUE(LoadingUIController::Instance()->IsSceneTransitionRunning());
    EXPECT_EQ(UserData::current->session, 1);
    // The splash runs as a routine; the menu is tapped only after the last one has ended.
    ASSERT_TRUE(rt.StepUntil([] { return LoadingUIController::instance->RunningRoutines() == 0; }, 5, 1.0 / 60));
    EXPECT_TRUE(Prefs::HasKey("First_Open"));
    EXPECT_EQ(UserData::current->tempData.musicGarageIndex, 1);
    EXPECT_TRUE(UserData::current->tempData.logEvent_FirstSessionLoadingCompleted);

    ASSERT_TRUE(Tap("HomeCanvas/HomeMenu/PlayButton"));
    // A second between taps gives the screens time to change, as Tap fails on a button that is not
    // active yet.
    rt.Steps(60, 1.0 / 60);
    ASSERT_TRUE(Tap("HomeCanvas/Map/Viewport/Content/Modes/TrackMode"));
    rt.Steps(60, 1.0 / 60);
    // A newcomer sees tile 1 open and tile 2 offered for a video.
    EXPECT_TRUE(Shown("HomeCanvas/Map/Viewport/Content/TrackStrip/Level2/VideoButton"));
    ASSERT_TRUE(Tap("HomeCanvas/Map/Viewport/Content/TrackStrip/Level1"));
    rt.Steps(60, 1.0 / 60);
    EXPECT_FALSE(Shown("HomeCanvas/Map"));
    EXPECT_TRUE(Shown("HomeCanvas/GarageUI/PlayButton"));
    EXPECT_FALSE(Shown("HomeCanvas/GarageUI/ReadyButton"));
    EXPECT_FALSE(TempGlobalEvent::garageReady);
    EXPECT_EQ(TrackGamePlay::gameMode, BrontixMode::Track);
    // Tile 1 stands for index 0: the level index counts from zero.
    EXPECT_EQ(TrackGamePlay::trackLevelIndex, 0);
    // Back from the garage on the way to a level: the map again.
    ASSERT_TRUE(Tap("HomeCanvas/GarageUI/BackButton"));
    rt.Step(1.0 / 60);
    EXPECT_TRUE(Shown("HomeCanvas/Map"));
}

TEST_F(HomeScene, RampTileThreeAndTheGaragePlayLoadTheTrackScene) {
    auto* home = FindFirstObjectOfType<HomeSceneController>();
    ASSERT_NE(home, nullptr);
    rt.Steps(300, 1.0 / 60);
    // Calls the handler directly instead of tapping through the map. The number arrives unchanged
    // as rampLevelIndex.
    home->OnRampSelected(3);
    rt.Steps(40, 1.0 / 60);  // the camera turns to the garage first
    EXPECT_EQ(TrackGamePlay::rampLevelIndex, 3);
    EXPECT_EQ(TrackGamePlay::gameMode, BrontixMode::Ramp);
    EXPECT_TRUE(Shown("HomeCanvas/GarageUI/PlayButton"));
    ASSERT_TRUE(Tap("HomeCanvas/GarageUI/PlayButton"));
    // No frame runs between the two taps, so the button is still active and Tap succeeds both
    // times; the second is turned down by the running scene change, which the log line and the
    // single TrackGamePlay below confirm.
    ASSERT_TRUE(Tap("HomeCanvas/GarageUI/PlayButton"));  // a double tap loads once
    EXPECT_TRUE(rt.logs().Contains("a scene change is already running"));
    ASSERT_TRUE(rt.StepUntil([] { return FindFirstObjectOfType<TrackGamePlay>() != nullptr; }, 5, 1.0 / 60));
    EXPECT_EQ(FindObjectsOfType<TrackGamePlay>().size(), 1u);
}

TEST_F(HomeScene, TheFirebaseStepActsOncePerProcess) {
    HomeSceneController::OnFirebaseReady();
    EXPECT_TRUE(HomeSceneController::firebaseReadyInvoked);
    // Home again later in the process: no splash, the steps already done stay done.
    ASSERT_TRUE(rt.StepUntil([] { return LoadingUIController::instance->RunningRoutines() == 0; }, 5, 1.0 / 60));
    // Loads the home scene again without Reset, so the statics stand as they would on coming back
    // from a level.
    rt.runtime().LoadScene(0);
    rt.Step(1.0 / 60);
    EXPECT_FALSE(LoadingUIController::Instance()->IsSceneTransitionRunning());
    EXPECT_TRUE(TempGlobalEvent::garageReady);
}

}  // namespace
