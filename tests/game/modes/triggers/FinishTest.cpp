#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/modes/triggers/CarVolumeWin.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"
#include "tests/game/modes/triggers/TriggerFixture.hpp"

using namespace eng;
using namespace triggertest;

namespace {

struct CameraCase {
    Vector3 contact, velocity, platform, expected;
};

// The win camera beside the touchdown: ahead along the horizontal heading and to the side away
// from the platform, or toward the platform when that would be too far from it.
TEST_F(TriggerTest, WinCameraStandsBesideTheTouchdown) {
    const CameraCase cases[] = {
        {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {-6, 4, 6}},
        {{0, 0, 0}, {0, -30, 10}, {-10, 2, 0}, {6, 6, 6}},             // side turned away from the platform
        {{0, 0, 0}, {0, 0, 10}, {40, 3, 0}, {6 * 40 / std::sqrt(1609.f), 7, 0}},  // too far: toward it
        {{1, 0, 2}, {0, 5, 0}, {5, 1, 2}, {1, 5, 2}},                  // no horizontal heading
    };
    for (const CameraCase& c : cases) {
        auto* platform = SceneObject::Create("Platform")->AddComponent<LandingPlatform>();
        platform->transform().SetPosition(c.platform);
        auto* win = SceneObject::Create("Win")->AddComponent<CarVolumeWin>();
        win->contactPosition = c.contact;
        KVD_CarController* car = Car("Car", c.contact + Vector3(0, 50, 0), c.velocity);
        platform->carVolumeWin = win;
        platform->contactRigidbody = car->rigid.Get();
        const Vector3 at = platform->GetCameraViewPosition();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f);
    }
}

// The finish volume sits under its platform (platform / holder / volume); the prediction surface
// is a 40 × 40 slab whose top is at y 0, centred at `surfaceX`.
struct FinishCase {
    const char* name;
    bool ai, canControl, predict;
    float surfaceX;
    bool wins, registers;
};

const char* const kFinishNames[] = {"NoPrediction", "PredictedLanding", "PredictionMisses", "AICar", "NoControl"};

class FinishVolume : public TriggerTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishVolume, WinsOnlyForThePlayerAndAPredictedTouchdown) {
    const FinishCase c = GetParam();
    int wins = 0;
    TrackLevelGlobalEvent::OnWin.Add([&] { ++wins; });
    auto* platform = SceneObject::Create("Platform")->AddComponent<LandingPlatform>();
    auto* holder = SceneObject::Create("Holder", &platform->transform());
    auto* win = Volume<CarVolumeWin>({0, 8, 0}, {20, 6, 4}, &holder->transform());
    auto* surface = SceneObject::Create("Landing");
    surface->transform().SetPosition({c.surfaceX, -0.5f, 0});
    surface->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    if (c.predict) win->predictCollider = surface->GetComponent<BoxCollider>();

    // Falling steeply into the volume from above the reference height (volume + 4).
    KVD_CarController* car = Car("Car", {0, 16, -2}, {0, -15, 4});
    car->isAI = c.ai;
    car->canControl = c.canControl;
    rt.StepUntil([&] { return car->transform().position().y < 6; }, 2);

    EXPECT_EQ(wins, c.wins ? 1 : 0) << c.name;
    EXPECT_EQ(platform->contactRigidbody.Get() == car->rigid.Get(), c.registers) << c.name;
    if (c.predict && c.registers) {
        const bool lands = c.surfaceX == 0;
        EXPECT_EQ(win->contactTime > 0, lands) << c.name;
        if (lands) {
            EXPECT_NEAR(win->contactPosition.y, 0, 1e-3f) << "the touchdown is on the surface";
        } else {
            EXPECT_FLOAT_EQ(win->contactTime, -1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelTriggers, FinishVolume,
    ::testing::Values(FinishCase{"player, no prediction", false, true, false, 0, true, true},
                      FinishCase{"player, lands on the surface", false, true, true, 0, true, true},
                      FinishCase{"player, the flight misses the surface", false, true, true, 200, false, true},
                      FinishCase{"AI car", true, true, true, 0, false, true},
                      FinishCase{"player without control", false, false, false, 0, false, false}),
    [](const auto& info) { return std::string(kFinishNames[info.index]); });

// The flight is stepped with the body's drag and the world's gravity; the step that first crosses
// the reference height is not tested, so a surface right below it is met one step later.
TEST_F(TriggerTest, PredictionFollowsTheDraggedFlight) {
    auto* win = SceneObject::Create("Win")->AddComponent<CarVolumeWin>();
    auto* surface = SceneObject::Create("Landing");
    surface->transform().SetPosition({0, -0.5f, 0});
    surface->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    win->predictCollider = surface->GetComponent<BoxCollider>();
    KVD_CarController* car = Car("Car", {0, 20, 0}, {0, 0, 10});
    car->rigid->SetDrag(0.5f);
    ASSERT_TRUE(win->PredictDropPosition(*car->rigid, 3));
    // 20 m down from 10 m/s forward: 2.04 s without drag, 2.44 s with drag 0.5 (v × 0.99 a step).
    EXPECT_NEAR(win->contactTime, 2.44f, 0.01f);
    EXPECT_NEAR(win->contactPosition.z, 14.1f, 0.05f);
    EXPECT_FALSE(win->PredictDropPosition(*car->rigid, 1.5f)) << "not within 1.5 s";
    EXPECT_EQ(win->contactPosition, Vector3(0.f));
}

// The Ramp finish takes any car (no AI in Ramp mode) and keeps it to look at.
TEST_F(TriggerTest, RampCompleteTriggerWinsForTheCarThatArrives) {
    int wins = 0;
    TrackLevelGlobalEvent::OnWin.Add([&] { ++wins; });
    auto* complete = Volume<RampModeCompleteTrigger>({0, 0, 10}, {10, 4, 2});
    EXPECT_FLOAT_EQ(complete->lookDuration, 3);
    KVD_CarController* car = Car("Car", {0, 0, 0}, {0, 0, 20}, {1.5f, -1.5f});
    rt.StepUntil([&] { return car->transform().position().z > 15; }, 2);
    EXPECT_GE(wins, 1);
    EXPECT_EQ(complete->lookAtTarget.Get(), car->rigid.Get());
}

}  // namespace
