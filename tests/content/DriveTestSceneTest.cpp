/*
 * Drives one car over the pieces of the DriveTest scene and measures acceleration, braking, grip,
 * landing and rest. Each test either starts from the scene's own start or is put before a piece by
 * Launch, then calls DriveUntil, which sets the inputs frame by frame through Frame until a
 * condition holds or time runs out. lowestUp gathers the worst tilt over all drives of a test, so
 * a tip that rights itself still shows at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/Content.hpp"
#include "content/vehicle/DriveTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using content::DriveTestLayout;

namespace {
// The DriveTest scene loaded headless, its keyboard driver off so the test drives the car's inputs.
struct DriveTest : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    // 1 is level, 0 on its side, -1 on its roof. A floor of 0.95 allows a tilt of about 18
    // degrees, 0.5 one of 60.
    float lowestUp = 1;  // the car's up.y, lowest seen while driving
    void SetUp() override {
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene("DriveTest");
        rt.Step(1.0 / 60);
        car = content::DriveTestCar();
        ASSERT_NE(car, nullptr);
        // Left on, the keyboard driver would compete with the test for the same inputs.
        if (auto* driver = FindFirstObjectOfType<content::KeyboardCarDriver>()) driver->SetEnabled(false);
        rt.Steps(90, 1.0 / 60);  // the engine runs 1 s after the car is made
    }
    Vector3 Position() const { return car->rigid->position(); }
    // One frame at 60 per second; gas < 0 holds `cruise` km/h.
    void Frame(float gas, float brake = 0, float cruise = 0) {
        // Cruise is plain on and off: with -1 and 80 the gas is 1 at 79 km/h and 0 at 81.
        car->gasInput = gas >= 0 ? gas : (car->speed < cruise ? 1.f : 0.f);
        car->brakeInput = brake;
        rt.Step(1.0 / 60);
        Vector3 p = Position();
        ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
        ASSERT_FALSE(std::isnan(car->speed));
    }
    // Returns the seconds driven. The condition is tested before each frame, so one that already
    // holds drives none, and one that never holds returns about maxSeconds; that is how the
    // callers' checks on t notice a timeout. A condition that is always false drives for a fixed
    // time.
    template <class Until>
    float DriveUntil(Until until, float maxSeconds, float gas, float brake = 0, float cruise = 0) {
        float t = 0;
        for (; t < maxSeconds && !until(); t += 1.f / 60) {
            Frame(gas, brake, cruise);
            // An ASSERT inside Frame leaves only Frame, so the loop has to look for the failure
            // itself or it would drive on with NaN values.
            if (HasFatalFailure()) return t;
            lowestUp = std::min(lowestUp, car->transform().up().y);
        }
        return t;
    }
    // The car at a place, moving along its forward at speed km/h, wheels turning along.
    void Launch(const DriveTestLayout::Pose& at, float back, float kmh) {
        Vector3 forward = at.rotation * Vector3(0, 0, 1);
        // back is metres before the piece, against its forward direction; the 0.6 sets the body
        // above the road so the wheels can settle.
        car->rigid->SetPosition(at.position - forward * back + Vector3(0, 0.6f, 0));
        car->rigid->SetRotation(at.rotation);
        // 80 km/h becomes 22.2 m/s.
        car->rigid->SetVelocity(forward * (kmh / 3.6f));
        car->rigid->SetAngularVelocity(Vector3(0.f));
        // Clears path following and its gravity step, so nothing from where the car stood before
        // carries over to the new place.
        car->isFollowingPath = false;
        car->gravityTimeStep = KVD_CarController::standardGravityTimeStep;
        rt.Step(1.0 / 60);
    }
    // Signed metres past the pose along its forward direction, whatever the sideways offset. After
    // Launch with back 15 it is about -15 and passes 0 at the start of the piece.
    float Along(const DriveTestLayout::Pose& at) const {
        return Vec3::Dot(Position() - at.position, at.rotation * Vector3(0, 0, 1));
    }
};
}  // namespace

TEST_F(DriveTest, FromRestTo100AndNearItsTopSpeedOnTheStraight) {
    float t100 = DriveUntil([&] { return car->speed >= 100; }, 20, 1);
    EXPECT_LT(t100, 12.f);
    // 25 s more at full gas, so that the speed levels off before it is compared with maxspeed.
    DriveUntil([] { return false; }, 25, 1);
    std::printf("car_9: 0-100 km/h %.2f s, after 25 s more %.1f km/h (maxspeed %.0f)\n", t100, car->speed, car->maxspeed);
    EXPECT_GT(car->speed, car->maxspeed * 0.9f);
    EXPECT_LT(car->speed, car->maxspeed + 5);
    EXPECT_GT(lowestUp, 0.95f);
    EXPECT_TRUE(car->isFullGrounded);
}

TEST_F(DriveTest, From100ItStopsWithin45Metres) {
    DriveUntil([&] { return car->speed >= 100; }, 20, 1);
    Vector3 from = Position();
    float t = DriveUntil([&] { return car->speed < 1; }, 10, 0, 1);
    float distance = Vec3::Distance(from, Position());
    std::printf("car_9: 100-0 km/h in %.1f m, %.2f s\n", distance, t);
    EXPECT_LT(distance, 45.f);
    EXPECT_GT(lowestUp, 0.95f);
}

TEST_F(DriveTest, TakesTheBankedCurveAt80WithoutLeavingTheRoad) {
    const auto& places = content::DriveTestPlaces();
    Launch(places.pieceStart[DriveTestLayout::Curve], 15, 80);
    const auto& next = places.pieceStart[DriveTestLayout::Link];
    float t = DriveUntil([&] { return Along(next) > 5; }, 15, -1, 0, 80);
    std::printf("curve: %.1f s, leaving at %.1f km/h, following %d\n", t, car->speed, car->isFollowingPath);
    EXPECT_LT(t, 15.f);
    // Still on the road: near the path's middle and on its wheels.
    float off = Vec3::Distance(Position(), next.position + next.rotation * Vector3(0, 0, Along(next)));
    // The point compared with lies on the link's centre line as far along as the car, so off holds
    // only the sideways and height error, not the distance driven.
    EXPECT_LT(off, 6.f);
    EXPECT_GT(lowestUp, 0.8f);
    EXPECT_TRUE(car->isGrounded);
}

TEST_F(DriveTest, LandsTheJumpWithoutFlipping) {
    const auto& places = content::DriveTestPlaces();
    Launch(places.pieceStart[DriveTestLayout::Jump], 30, 95);
    const auto& landing = places.pieceStart[DriveTestLayout::Landing];
    float t = DriveUntil([&] { return Along(landing) > 15; }, 10, -1, 0, 95);
    std::printf("jump: %.1f s to the landing, %.1f km/h, lowest up %.2f\n", t, car->speed, lowestUp);
    EXPECT_LT(t, 10.f);
    EXPECT_GT(car->transform().up().y, 0.9f);
    EXPECT_TRUE(car->isGrounded);
    // The car may pitch up to 60 degrees in the air, but must be back within about 26 once it has
    // landed.
    EXPECT_GT(lowestUp, 0.5f);
}

TEST_F(DriveTest, GoesRoundTheLoopAt60AndComesOutUpright) {
    const auto& places = content::DriveTestPlaces();
    Launch(places.pieceStart[DriveTestLayout::Loop], 20, 60);
    const auto& after = places.pieceStart[DriveTestLayout::Run];
    float highest = Position().y;
    const float entry = places.pieceStart[DriveTestLayout::Loop].position.y;
    float t = DriveUntil([&] {
        highest = std::max(highest, Position().y);
        // All three are needed: a car that drove past the loop on the flat would meet the last
        // two, and only having been 20 m up proves that it went round.
        return highest > entry + 20 && Position().y < entry + 1.5f && Along(after) > 5;
    }, 15, 1);
    std::printf("loop: %.1f s, top at %.1f m, out at %.1f km/h, up %.2f\n", t, highest, car->speed, car->transform().up().y);
    EXPECT_LT(t, 15.f);
    EXPECT_GT(highest, places.pieceStart[DriveTestLayout::Loop].position.y + 20);
    EXPECT_GT(car->transform().up().y, 0.9f);
    EXPECT_TRUE(car->isGrounded);
}

TEST_F(DriveTest, LeftAloneAfterDrivingItComesToRestUpright) {
    DriveUntil([&] { return car->speed >= 120; }, 20, 1);
    // Coasting: drag and the wheels' damping only.
    float t = DriveUntil([&] { return car->speed < 5; }, 60, 0);
    std::printf("coasting from 120 to 5 km/h: %.1f s\n", t);
    EXPECT_LT(t, 60.f);
    // The driver gets out: the car holds its handbrake.
    car->DisableEngineControl();
    // The speed readout includes the step's own gravity; the body's velocity after the step is the rest.
    auto resting = [&] { return glm::length(car->rigid->velocity()) < 0.02f; };
    float stop = DriveUntil(resting, 10, 0);
    // Three more seconds, so the check below shows the car staying at rest and not just passing
    // through zero speed.
    DriveUntil([] { return false; }, 3, 0);
    std::printf("then at rest after %.1f s\n", stop);
    EXPECT_TRUE(resting());
    EXPECT_GT(car->transform().up().y, 0.98f);
}

TEST_F(DriveTest, TheWheelModelsRideOnTheWheels) {
    rt.Steps(5, 1.0 / 60);
    for (auto* t : {car->FrontLeftWheelTransform.Get(), car->RearRightWheelTransform.Get()}) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->sceneObject().activeInHierarchy());
        Vector3 local = car->transform().InverseTransformPoint(t->position());
        std::printf("wheel model at (%.2f %.2f %.2f)\n", local.x, local.y, local.z);
        // Left and right wheels have opposite signs, so the size alone is checked: each model sits
        // well out to its side and, below, under the car's origin.
        EXPECT_GT(std::abs(local.x), 0.7f);
        EXPECT_LT(local.y, 0.f);
    }
}
