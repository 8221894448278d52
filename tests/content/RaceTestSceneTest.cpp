#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/Content.hpp"
#include "content/vehicle/DriveTestScene.hpp"
#include "content/vehicle/RaceTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Vector.hpp"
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

// The whole race headless: every rival reaches the finish, none stays stuck.
TEST_F(RaceTestScene, DISABLED_AllFiveRivalsFinish) {
    const int maxFrames = 60 * 240;
    std::vector<float> slowFor(race->cars.size(), 0.f);
    float longestSlow = 0;
    int frame = 0;
    for (; frame < maxFrames && content::RaceFrame(*race); ++frame) {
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
    int respawns = 0;
    for (size_t i = 1; i < race->cars.size(); ++i) {
        std::printf("%s: %.1f s\n", race->cars[i]->sceneObject().name.c_str(), race->finishTimes[i]);
        EXPECT_GE(race->finishTimes[i], 0.f) << i;
    }
    respawns = race->respawns;
    std::printf("player: %.1f s, respawns %d, longest slow spell %.1f s\n", race->finishTimes[0], respawns,
                longestSlow);
    // The stuck timer runs on frame time per physics step: 8 s of it is 9.6 s at 60 frames and 50 steps.
    EXPECT_LT(longestSlow, 10.f);
    EXPECT_LE(respawns, 10);
}

}  // namespace
