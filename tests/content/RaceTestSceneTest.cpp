#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/Content.hpp"
#include "content/vehicle/DriveTestScene.hpp"
#include "content/vehicle/RaceTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

struct RaceTestScene : ::testing::Test {
    test::Runtime rt;
    content::RaceTestGamePlay* race = nullptr;
    void SetUp() override {
        Random::InitState(1);  // the rivals' gas and lanes: the same race every run
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene("RaceTest");
        rt.Step(1.0 / 60);
        race = content::RaceTest();
        ASSERT_NE(race, nullptr);
        ASSERT_EQ(race->cars.size(), 6u);
        if (auto* driver = FindFirstObjectOfType<content::KeyboardCarDriver>()) driver->SetEnabled(false);
    }
};

TEST_F(RaceTestScene, RivalsWaitBuiltUntilThePlayersFirstGas) {
    EXPECT_GE(race->cars[0]->points.size(), 3000u);  // one point a metre
    rt.Steps(60, 1.0 / 60);
    for (size_t i = 1; i < race->cars.size(); ++i) {
        EXPECT_TRUE(race->cars[i]->isAI);
        EXPECT_FALSE(race->cars[i]->enabled());
    }
    race->cars[0]->gasInput = 1;
    rt.Step(1.0 / 60);
    EXPECT_TRUE(race->raceStarted);
    for (size_t i = 1; i < race->cars.size(); ++i) EXPECT_TRUE(race->cars[i]->enabled());
}

// The player's car is built and taken in the scene build: the HUD's gas drives it off.
TEST_F(RaceTestScene, ThePlayersCarDrivesOffOnTheHudsGas) {
    for (int i = 0; i < 240; ++i) {
        content::RaceFrame(*race);
        rt.Step(1.0 / 60);
    }
    EXPECT_TRUE(race->raceStarted);
    EXPECT_GT(race->cars[0]->speed, 40.f);
    EXPECT_GT(race->cars[0]->progressIndex, 40);  // from point 29
}

// Checkpoint volumes: a rival's crossing goes to its car's checkpoint record, the player's moves the
// player's checkpoint on and never back.
TEST_F(RaceTestScene, CheckpointVolumesRecordRivalsAndMoveThePlayersCheckpointOn) {
    std::vector<content::RaceTestCheckPoint*> volumes;
    for (auto* v : FindObjectsOfType<content::RaceTestCheckPoint>()) volumes.push_back(v);
    ASSERT_EQ(volumes.size(), race->checkPoints.size());
    std::sort(volumes.begin(), volumes.end(), [](auto* a, auto* b) { return a->number < b->number; });
    auto shell = [&](size_t car) {
        for (auto* c : race->cars[car]->GetComponentsInChildren<Collider>())
            if (c->CompareTag("Vehicle")) return c;
        return static_cast<Collider*>(nullptr);
    };
    ASSERT_NE(shell(2), nullptr);
    volumes[1]->OnTriggerEnter(*shell(2));
    EXPECT_EQ(race->carAICheckpointDict.at(2), 1);
    EXPECT_EQ(race->playerCheckPoint, -1);
    volumes[2]->OnTriggerEnter(*shell(0));
    volumes[0]->OnTriggerEnter(*shell(0));
    EXPECT_EQ(race->playerCheckPoint, 2);
    EXPECT_EQ(race->carAICheckpointDict.count(0), 0u);
}

// The whole race headless, the player's car on the path at full gas: every car reaches the finish,
// none stays stuck past the stuck time, few rivals are put back.
TEST_F(RaceTestScene, ThePlayerAndAllFiveRivalsFinish) {
    const int maxFrames = 60 * 240;
    std::vector<float> slowFor(race->cars.size(), 0.f);
    float longestSlow = 0;
    for (int frame = 0; frame < maxFrames && content::RaceFrame(*race); ++frame) {
        rt.Step(1.0 / 60);
        for (size_t i = 1; i < race->cars.size(); ++i) {
            auto* ai = dynamic_cast<CarAIHandler*>(race->cars[i]->GetCarAIHandler());
            ASSERT_NE(ai, nullptr);
            if (race->finishTimes[i] >= 0) continue;
            Vector3 p = race->cars[i]->rigid->position();
            ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << i;
            slowFor[i] = ai->canDrive && race->cars[i]->speed < 5 ? slowFor[i] + 1.f / 60 : 0.f;
            longestSlow = std::max(longestSlow, slowFor[i]);
        }
    }
    for (size_t i = 0; i < race->cars.size(); ++i) {
        std::printf("%s: %.1f s\n", race->cars[i]->sceneObject().name.c_str(), race->finishTimes[i]);
        EXPECT_GE(race->finishTimes[i], 0.f) << i;
    }
    std::printf("rival respawns %d, player put back %d, longest slow spell %.1f s\n", race->respawns,
                race->playerRespawns, longestSlow);
    // The stuck timer runs on frame time per physics step: 8 s of it is 9.6 s at 60 frames and 50 steps.
    EXPECT_LT(longestSlow, 10.f);
    EXPECT_LE(race->respawns, 10);
    EXPECT_LE(race->playerRespawns, 2);
}

}  // namespace
