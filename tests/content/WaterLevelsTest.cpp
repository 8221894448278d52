/*
 * Drops two cars off the road of every Track level, the player's on one side and a rival on the
 * other, and checks how the sea treats each. The test loads the scene, lets the automated player
 * get up to speed, moves both rigid bodies over the water and steps frames until the outcome is in
 * or 10 s have passed. Mode, level index and the auto-player flag are statics, so they are set
 * before the scene loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Content.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "content/track/TrackLevels.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/RenderSettings.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/water/CameraDepthCapture.hpp"
#include "game/water/OceanCollison.hpp"
#include "game/water/OceanRendering.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TrackSceneRun.hpp"

using namespace eng;

namespace {

class WaterLevels : public ::testing::TestWithParam<int>, protected eng::test::TrackSceneRun {
protected:
    // GoogleTest calls this after a failed ASSERT too, so a level that stops early is still
    // cleaned up before the next one.
    void TearDown() override { ResetTrackStatics(); }
};

// Zero-based, because the values go straight into trackLevelIndex; the suite's name generator adds
// 1, so index 0 shows as Level1. GoogleTest builds the list before any test body runs, so the
// descriptions must be readable before content::Install.
std::vector<int> EveryTrackLevel() {
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(content::TrackLevelDescriptions(BrontixMode::Track).size()); ++i)
        all.push_back(i);
    return all;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The player's car, set 20 m above the sea beside the road, falls in, floats under one handler and
// loses its engine: one lose event within 3 s of the splash. A rival put in goes back to the track.
TEST_P(WaterLevels, ACarOffTheRoadFallsIntoTheSeaAndLosesOnce) {
    content::RegisterScenes();
    content::Install();
    content::TrackAutoPlayer::enabled = true;
    TrackGamePlay::gameMode = BrontixMode::Track;
    TrackGamePlay::trackLevelIndex = GetParam();
    int loses = 0;
    double lostAt = -1;
    // Only the first event stamps the time, while the count goes on, so a repeated event shows up
    // in loses without moving lostAt.
    auto token = TrackLevelGlobalEvent::OnLose.Add([&] {
        if (++loses == 1) lostAt = Now();
    });
    rt.runtime().LoadScene("Track");
    Frame();
    auto* gp = FindFirstObjectOfType<TrackGamePlay>();
    ASSERT_NE(gp, nullptr);
    TrackLevel* level = gp->trackLevelInstance.Get();
    ASSERT_NE(level, nullptr);
    OceanRendering* surface = level->GetOceanRendering();
    OceanCollison* sea = level->GetOceanCollision();
    ASSERT_TRUE(surface && sea);
    EXPECT_TRUE(surface->sceneObject().activeInHierarchy());
    EXPECT_TRUE(sea->subscribedToReset());
    ASSERT_NE(CameraDepthCapture::Current(), nullptr);
    EXPECT_TRUE(CameraDepthCapture::Current()->sceneObject().activeInHierarchy());
    EXPECT_FALSE(level->falloutGroup->activeSelf());

    // At most 7200 frames. The car is fetched anew each frame, since it may be null.
    while (frame_ < 120 * 60) {
        Frame();
        if (auto* car = gp->currentCarController.Get(); car && car->canControl && car->speed > 30) break;
    }
    KVD_CarController* car = gp->currentCarController.Get();
    ASSERT_TRUE(car && car->canControl) << "the automated player never drove";
    KVD_CarController* rival = nullptr;
    // With no break, the last car that isn't the player's is kept.
    for (auto& c : gp->carControllers)
        if (c && c.Get() != car) rival = c.Get();
    ASSERT_NE(rival, nullptr);

    // Both cars' own y is dropped, so with a level right axis the height comes from over alone: a
    // sea at -5 starts them at 15.
    const Vector3 side = car->transform().right() * 60.f;
    const Vector3 over(0, sea->height + 20, 0);
    car->rigid->SetPosition(Vector3(car->transform().position().x, 0, car->transform().position().z) + side + over);
    car->rigid->SetVelocity(car->transform().forward() * 15.f);
    rival->rigid->SetPosition(Vector3(rival->transform().position().x, 0, rival->transform().position().z) - side + over);
    rival->rigid->SetVelocity(Vector3(0.f));

    double splash = -1;
    bool finite = true, rivalBack = false;
    const double start = Now();
    while (Now() - start < 10) {
        Frame();
        finite = finite && Finite(car->transform().position()) && Finite(rival->transform().position());
        if (splash < 0 && sea->HandlerOf(*car->rigid)) splash = Now();
        // The rival starts 20 m up, already past the 5 m mark, so frames before the player's
        // splash must not count.
        if (rival->isRespawnProgress || rival->transform().position().y > sea->height + 5) rivalBack |= splash > 0;
        // Running on for a second after the splash leaves time for a wrongly repeated lose event
        // to be counted.
        if (splash > 0 && loses > 0 && Now() - splash > 1) break;
    }
    // The handler holds references to this function's locals, so it must go before they do.
    TrackLevelGlobalEvent::OnLose.Remove(token);
    ASSERT_GT(splash, 0) << "the car never reached the sea";
    EXPECT_EQ(loses, 1);
    // With no lose event lostAt stays -1 and this bound holds anyway; the count above catches that
    // case.
    EXPECT_LE(lostAt - splash, 3.0);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(sea->contactWaterHandlers.size(), 1u);
    EXPECT_FALSE(sea->HandlerOf(*rival->rigid));
    EXPECT_TRUE(rivalBack);
    EXPECT_TRUE(finite);
}

INSTANTIATE_TEST_SUITE_P(Levels, WaterLevels, ::testing::ValuesIn(EveryTrackLevel()),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });
