/*
 * Drives one truck through the TruckTest scene with scripted gas and judges the outcome by the
 * scene's log lines and the truck's position, tilt and speed. The fixture loads the scene and
 * takes over the input; tests then place the truck or drive on from where the last drive left it,
 * so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/Content.hpp"
#include "content/vehicle/TruckTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

struct TruckTestScene : ::testing::Test {
    test::Runtime rt;
    TruckVehicle* truck = nullptr;
    void SetUp() override {
        TrackLevelGlobalEvent::ResetStatics();
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene("TruckTest");
        rt.Step(1.0 / 60);
        truck = content::TruckTestTruck();
        ASSERT_NE(truck, nullptr);
        // Switched off before any driving, since Drive supplies the throttle and steering itself.
        truck->input->automaticInput = false;
    }
    void TearDown() override { TrackLevelGlobalEvent::ResetStatics(); }
    bool Logged(const std::string& line) { return rt.logs().Contains(line); }
    // Runs whole steps of 1/60 s, so 12 seconds make 720 steps and a leftover fraction is dropped.
    // A position that is not finite ends this drive early, but the calling test continues.
    void Drive(float seconds, float throttle, float steering = 0) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            truck->input->throttle = throttle;
            truck->input->steering = steering;
            rt.Step(1.0 / 60);
            Vector3 p = truck->transform().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
    // Both velocities are cleared as well, or the truck would bring its earlier motion to the new
    // place.
    void Place(Vector3 at, Quaternion rotation) {
        truck->rb->SetPosition(at);
        truck->rb->SetRotation(rotation);
        truck->rb->SetVelocity(Vector3(0.f));
        truck->rb->SetAngularVelocity(Vector3(0.f));
    }
};

TEST_F(TruckTestScene, TheStraightAndTheJumpRaiseTheirEvents) {
    Drive(12, 1);
    EXPECT_TRUE(Logged("TruckTest: high speed"));
    // Checked between the two drives, this fixes the order: top speed comes on the straight,
    // before the wheels leave the ground.
    EXPECT_FALSE(Logged("TruckTest: airborne"));
    Drive(6, 1);  // over the ramp
    EXPECT_TRUE(Logged("TruckTest: airborne"));
    EXPECT_GT(truck->transform().position().z, content::TruckTestPlaces().rampZ + 40);
}

TEST_F(TruckTestScene, ThePitPutsTheTruckBackOnItsLine) {
    const auto& at = content::TruckTestPlaces();
    Place(at.pitCentre + Vector3(0, 3, 0), Quat::identity);
    Drive(4, 0);
    EXPECT_TRUE(Logged("put back on its line"));
    EXPECT_LT(Vec3::Distance(truck->transform().position(), at.waypoints[0]), 4.f);
    EXPECT_GT(truck->transform().position().y, -1.f);
}

TEST_F(TruckTestScene, ATippedTruckIsRightedByTheGasAndLeftAloneRests) {
    // A roll of 180 degrees sets the truck on its roof; the crash must be logged before gas is
    // given.
    Place({60, 3.5f, -150}, Quat::Euler(0, 0, 180));
    Drive(3, 0);
    ASSERT_TRUE(Logged("TruckTest: crashed"));
    Drive(6, 1);
    EXPECT_TRUE(Logged("TruckTest: righted"));
    Drive(15, 0);
    // An upward component above 0.9 allows a lean of roughly 25 degrees.
    EXPECT_GT(Vec3::Dot(truck->transform().up(), {0, 1, 0}), 0.9f);
    EXPECT_LT(Vec3::Magnitude(truck->rb->velocity()), 0.5f);
}

}  // namespace
