/*
 * Plays free-mode rounds on a bare manager and arena: stunt events go in, and score texts, win or
 * fail flags, cash and scene requests come out. The fixture wires the manager while it is
 * inactive, then activates it, gives it the level and starts the timer, so each scoring test
 * begins in a running round. Static flags, the user record and the audio switches outlive a test
 * and are therefore reset around each one. Separate tests cover how trucks and bots are placed and
 * how the pause UI finds its manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/modes/free/FreeModeGameManager.hpp"
#include "engine/math/Random.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/foundation/events/SO_EventChanel.hpp"
#include "game/modes/free/Sensor.hpp"
#include "game/modes/free/VehicleBotController.hpp"
#include "game/vehicle/truck/ModuleRotateVehicleCrash.hpp"
#include "game/vehicle/truck/NewTruckController.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TestTruck.hpp"

using namespace eng;

namespace {

struct FreeScoring : ::testing::Test {
    test::Runtime rt;
    FreeModeGameManager* manager = nullptr;
    FreeModeLevel* level = nullptr;
    Text *score = nullptr, *added = nullptr, *praise = nullptr;
    int loads = 0;
    std::string placement;

    void SetUp() override {
        TrackLevelGlobalEvent::ResetStatics();
        UserData::current = std::make_unique<UserData>();
        // Level counter 1 with arena index 0 means the player is on the newest arena, so a win
        // moves the counter on. Cash starts at 1000 so that a reward shows as the difference.
        UserData::current->levelFree = 1;
        UserData::current->cash = 1000;
        FreeModeGameManager::freeLevelIndex = 0;
        // Losing switches both groups off in the shared AudioMaster, so they are switched on here
        // and again in TearDown.
        AudioMaster::GetInstance().SetEnabled(AudioGroup::Music, true);
        AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, true);
        level = SceneObject::Create("Arena")->AddComponent<FreeModeLevel>();
        level->targetScore = 6000;
        level->totalTime = 60;
        auto* o = SceneObject::Create("Manager");
        o->SetActive(false);
        manager = o->AddComponent<FreeModeGameManager>();
        score = SceneObject::Create("Score")->AddComponent<Text>();
        added = SceneObject::Create("Added")->AddComponent<Text>();
        praise = SceneObject::Create("Praise")->AddComponent<Text>();
        manager->scoreText = score;
        manager->addedScoreText = added;
        manager->encourageText = praise;
        manager->failScreen = SceneObject::Create("Fail");
        manager->failScreen->SetActive(false);
        manager->OnLoadScene = [this](int index, const char* p) {
            // The offset of 100 keeps a request for scene 0 apart from no request at all, which
            // leaves loads at 0.
            loads = index + 100;
            placement = p;
        };
        o->SetActive(true);
        manager->SetLevel(level);
        manager->StartTimer();
    }
    void TearDown() override {
        TrackLevelGlobalEvent::ResetStatics();
        UserData::current.reset();
        AudioMaster::GetInstance().SetEnabled(AudioGroup::Music, true);
        AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, true);
    }
    // Runs frames of 0.02 s until `seconds` of the countdown have passed.
    void Run(float seconds) { rt.Steps(int(seconds * 50 + 0.5f)); }
};

TEST_F(FreeScoring, ThreeStuntsInARowScoreACombo) {
    EXPECT_EQ(score->text, "<color=white>0/6000</color>");
    // These two flags let the airborne and speed events score; the obstacle hit below needs
    // neither.
    TrackLevelGlobalEvent::canInAir = TrackLevelGlobalEvent::canHighSpeed = true;
    struct Step {
        void (*raise)();
        const char* praise;
        const char* added;
        const char* score;
    } steps[] = {
        {TrackLevelGlobalEvent::NotifyAirborne, "AIRBORNE!", " +1000", "<color=white>1000/6000</color>"},
        {TrackLevelGlobalEvent::NotifyHighSpeed, "SPEEDY!", "Combo X2 +2000", "<color=white>3000/6000</color>"},
        {TrackLevelGlobalEvent::NotifyHitObstacles, "DESTROYER!", "Combo X3 +3000", "<color=#01F800>6000/6000</color>"},
    };
    // The multiplier grows with each stunt of the row: 1000, 2 x 1000 and 3 x 1000 add up to 1000,
    // 3000 and then 6000. Reaching the target also changes the colour of the text. The one second
    // between the stunts keeps the row alive.
    for (auto& s : steps) {
        s.raise();
        EXPECT_EQ(praise->text, s.praise);
        EXPECT_EQ(added->text, s.added);
        EXPECT_EQ(score->text, s.score);
        Run(1);
    }
    // The end: once, in the first frame with less than a second left.
    ASSERT_TRUE(rt.StepUntil([&] { return TrackLevelGlobalEvent::win; }, 70));
    // With frames of 0.02 s the first value below one second is about 0.98, so the lower bound
    // catches a decision that comes even two frames late.
    EXPECT_LT(manager->timeRemaining, 1.f);
    EXPECT_GT(manager->timeRemaining, 0.97f);
    Run(2);
    // The win flag stays set and cannot show a second win, so the log lines are counted after two
    // more seconds of play.
    size_t wins = 0;
    for (auto& l : rt.logs().Lines()) wins += l.text == "On Win Freemode";
    EXPECT_EQ(wins, 1u);
    // The win moves the counter from 1 to 2 and pays 300.
    EXPECT_EQ(UserData::current->levelFree, 2);
    EXPECT_EQ(UserData::current->cash, 1300);
}

TEST_F(FreeScoring, AStuntFiveSecondsAfterTheLastStartsAgain) {
    TrackLevelGlobalEvent::canInAir = true;
    TrackLevelGlobalEvent::NotifyAirborne();
    Run(1);
    TrackLevelGlobalEvent::NotifyAirborne();
    EXPECT_EQ(added->text, "Combo X2 +2000");
    // The gap counts from the latest stunt, not from the first of the row. The third one pays the
    // plain 1000 again, so the total is 1000 + 2000 + 1000 = 4000.
    Run(5);
    TrackLevelGlobalEvent::NotifyAirborne();
    EXPECT_EQ(added->text, " +1000");
    EXPECT_EQ(manager->currentScore, 4000);
}

TEST_F(FreeScoring, ShortOfTheTargetTheFailScreenComesAfterHalfASecond) {
    // One point short, which proves that the target itself is the limit and nothing is rounded up.
    manager->currentScore = 5999;
    ASSERT_TRUE(rt.StepUntil([&] { return TrackLevelGlobalEvent::fail; }, 70));
    EXPECT_FALSE(manager->failScreen->activeSelf());
    // 0.52 s is 26 frames, one more than the half second of delay. The flag is set at once, but
    // the screen must still be hidden in the frame that sets it.
    Run(0.52f);
    EXPECT_TRUE(manager->failScreen->activeSelf());
    EXPECT_FALSE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Music));
    EXPECT_FALSE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Effect));
    // A loss leaves both the counter and the cash as they were.
    EXPECT_EQ(UserData::current->levelFree, 1);
    EXPECT_EQ(UserData::current->cash, 1000);
}

TEST_F(FreeScoring, AReplayOfAnOldArenaPaysItsRewardAndKeepsTheCounter) {
    // The arena index is still 0, so with the counter at 3 this is an arena already passed. The
    // win pays 350 and must not push the counter to 4.
    UserData::current->levelFree = 3;
    manager->Win();
    rt.Step();
    EXPECT_TRUE(TrackLevelGlobalEvent::win);
    EXPECT_EQ(UserData::current->levelFree, 3);
    EXPECT_EQ(UserData::current->cash, 1350);
}

TEST_F(FreeScoring, ANinetySecondArenaIsDecidedInItsLastSecondNotAtSixty) {
    level->totalTime = 90;
    // SetUp has already started a 60 s round; setting the level again and restarting the timer
    // makes the new length count.
    manager->SetLevel(level);
    manager->StartTimer();
    // After 31 s there are 59 left of the 90, so a decision tied to 60 s remaining would have
    // shown by now.
    Run(31);
    EXPECT_FALSE(TrackLevelGlobalEvent::win || TrackLevelGlobalEvent::fail);
    ASSERT_TRUE(rt.StepUntil([&] { return TrackLevelGlobalEvent::fail; }, 60));
    EXPECT_LT(manager->timeRemaining, 1.f);
}

TEST_F(FreeScoring, AnEndTestAfterTheDecisionDoesNothing) {
    // Both outcomes are tried, since either flag alone must make a late Lose do nothing.
    for (bool win : {true, false}) {
        TrackLevelGlobalEvent::win = win;
        TrackLevelGlobalEvent::fail = !win;
        manager->Lose();
        // A second is longer than the delay of the fail screen, so a screen that had been started
        // by mistake would be visible by now.
        Run(1);
        EXPECT_EQ(UserData::current->cash, 1000);
        EXPECT_FALSE(manager->failScreen->activeSelf());
    }
}

TEST_F(FreeScoring, ReplayNextAndHomeLoadTheirScenes) {
    manager->Replay();
    // 102 less the offset is scene 2, the one that replay loads again; going home further down
    // asks for scene 0.
    EXPECT_EQ(loads, 102);
    EXPECT_EQ(placement, "retry_level_free");
    manager->LoadNextLevel();
    EXPECT_EQ(FreeModeGameManager::freeLevelIndex, 1);
    EXPECT_EQ(placement, "next_level_free");
    manager->BackToHome();
    EXPECT_EQ(loads, 100);
    EXPECT_EQ(placement, "load_garage");
    // The index is static and LoadNextLevel has moved it to 1, so it is put back for whatever runs
    // next.
    FreeModeGameManager::freeLevelIndex = 0;
}

}  // namespace

namespace {

TEST(FreeSpawn, BotsAreTheLeastOfTheLevelTheSelectedCarsAndTheSpawnPoints) {
    // Each row has a different limit as the smallest: the 4 selected cars, then the 3 spawn
    // points, then the level's own 2 bots.
    struct Case {
        int spawns, botNumb, selected, bots;
    } cases[] = {{6, 5, 4, 4}, {3, 5, 5, 3}, {6, 2, 5, 2}};
    for (auto c : cases) {
        // The runtime is made anew for each row, so trucks of the last row are not left in the
        // scene.
        test::Runtime rt;
        TrackLevelGlobalEvent::ResetStatics();
        Random::InitState(3);
        SO_EventChanel flip;
        // The source truck has the player's controller and a flip channel on purpose: the bots are
        // made from it, and the checks below must find both gone from them.
        TruckVehicle* source = test::MakeTruck({0, 0, 0}, [&](SceneObject& o) {
            o.AddComponent<NewTruckController>();
            o.AddComponent<Sensor>();
            o.AddComponent<ModuleRotateVehicleWrapper>()->module.so_FlipChanel = &flip;
        }, Quaternion(1, 0, 0, 0), false);
        test::TruckGround();
        auto* level = SceneObject::Create("Arena")->AddComponent<FreeModeLevel>();
        level->startCarPosition = &SceneObject::Create("Start")->transform();
        level->startCarPosition->SetPosition({0, 1.2f, 0});
        for (int i = 0; i < c.spawns; ++i) {
            auto* t = &SceneObject::Create("Spawn")->transform();
            // The points are 20 apart along x, so the trucks do not start inside each other.
            t->SetPosition({20.f * float(i + 1), 1.2f, 30});
            level->botTransform.emplace_back(t);
        }
        level->botNumb = c.botNumb;
        auto* manager = SceneObject::Create("Manager")->AddComponent<FreeModeGameManager>();
        manager->PlaceTrucks(*level, source->sceneObject(), c.selected);
        // This has to stop the test on a mismatch: the loop below would pass without checking a
        // thing if the list were empty.
        ASSERT_EQ(manager->vehicleBotControllers.size(), size_t(c.bots)) << c.spawns << c.botNumb << c.selected;
        ASSERT_TRUE(manager->currentCarController);
        for (auto& b : manager->vehicleBotControllers) {
            SceneObject& bot = b->sceneObject();
            EXPECT_EQ(bot.GetComponent<NewTruckController>(), nullptr);
            EXPECT_EQ(bot.GetComponent<ModuleRotateVehicleWrapper>()->module.so_FlipChanel, nullptr);
            EXPECT_GT(bot.transform().up().y, 0.999f);  // upright, whatever its heading
            EXPECT_FALSE(bot.GetComponent<TruckVehicle>()->steerReturn);
            // Every bot already has the player's truck as its target before play begins, though it
            // stays in Init and does not chase yet.
            EXPECT_EQ(b->sensor->cacheTargetTrans.Get(), &manager->currentCarController->transform());
            EXPECT_EQ(b->state(), VehicleBotController::States::Init);
        }
        // StartPlay is the one switch for the round: it starts the timer and moves all bots from
        // Init to Chase together.
        manager->StartPlay();
        EXPECT_TRUE(manager->isTimerRunning);
        for (auto& b : manager->vehicleBotControllers) EXPECT_EQ(b->state(), VehicleBotController::States::Chase);
        TrackLevelGlobalEvent::ResetStatics();
    }
}

}  // namespace

#include "game/modes/free/FreeModeUIController.hpp"

namespace {

// The UI is given no manager here; it has to find the one in the scene by itself during the first
// step.
TEST(FreeModeUI, FindsTheManagerAndRaisesItsCallbacks) {
    test::Runtime rt;
    auto* manager = SceneObject::Create("Manager")->AddComponent<FreeModeGameManager>();
    auto* ui = SceneObject::Create("UI")->AddComponent<FreeModeUIController>();
    int paused = 0, replayed = 0;
    // Also shows that a press before the first step, with no manager found yet, is harmless. It is
    // not counted, so paused ends at 1.
    ui->Pause();  // nothing bound: nothing happens
    ui->OnPause = [&] { ++paused; };
    ui->OnReplay = [&] { ++replayed; };
    rt.Step();
    EXPECT_EQ(ui->manager.Get(), manager);
    ui->Pause();
    ui->Replay();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(replayed, 1);
    TrackLevelGlobalEvent::ResetStatics();
}

}  // namespace
