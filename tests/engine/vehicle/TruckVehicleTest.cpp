/*
 * Drives a simulated truck through its input fields and checks the resulting speed, stopping
 * distance, steering and key handling. The shared fixture puts a settled truck on the ground with
 * automatic input off, so what a test writes to throttle, brakes and steering stays until the test
 * changes it. Each test has to call Make before it touches the truck.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/ui/PressRelay.hpp"
#include "engine/vehicle/TruckSpeedLimiter.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TestTruck.hpp"

using namespace eng;

namespace {

struct TruckDrive : ::testing::Test {
    test::Runtime rt;
    TruckVehicle* truck = nullptr;
    // The ground is made before the truck that has to settle on it. A test passes extra to add
    // components to the truck's object, as the limiter test does.
    void Make(const std::function<void(SceneObject&)>& extra = {}) {
        test::TruckGround();
        truck = test::MakeTruck({0, 1.2f, -350}, extra);
        truck->input->automaticInput = false;
        rt.Steps(50);  // settle on the suspension
    }
    float Z() const { return truck->transform().position().z; }
};

TEST_F(TruckDrive, FullThrottleOnTheFlatStaysBelowTheTopSpeed) {
    Make();
    truck->maxSpeed = 80;
    truck->input->throttle = 1;
    float top = 0;
    for (int i = 0; i < 30 * 50; ++i) {
        rt.Step();
        // The running maximum catches a brief overshoot that the speed at the end of the 1500
        // steps would hide.
        top = std::max(top, truck->speed);
        ASSERT_TRUE(std::isfinite(truck->speed));
    }
    EXPECT_LT(top, 80.f);
    EXPECT_GT(top, 60.f);  // and gets near it
}

TEST_F(TruckDrive, TheLimiterHoldsItsSpeed) {
    TruckSpeedLimiter* limiter = nullptr;
    Make([&](SceneObject& o) { limiter = &o.AddComponent<TruckSpeedLimiterWrapper>()->module; });
    ASSERT_EQ(truck->GetModule<TruckSpeedLimiter>(), limiter);
    limiter->SetLimit(40);
    truck->input->throttle = 1;
    // Gives the truck 750 steps to reach the limit; from then on each of 250 samples has to lie
    // within 39 to 41.
    rt.Steps(15 * 50);
    for (int i = 0; i < 5 * 50; ++i) {
        rt.Step();
        ASSERT_NEAR(truck->speed, 40.f, 1.f);
    }
}

TEST_F(TruckDrive, BrakesStopFromSixtyWithinThirtyMetres) {
    Make();
    truck->input->throttle = 1;
    ASSERT_TRUE(rt.StepUntil([&] { return truck->speed >= 60; }, 30));
    truck->input->throttle = 0;
    truck->input->brakes = 1;
    float from = Z();
    // Speed is signed, negative in reverse, so the absolute value is needed to recognise a
    // standstill.
    ASSERT_TRUE(rt.StepUntil([&] { return std::abs(truck->speed) < 0.5f; }, 10));
    EXPECT_LT(Z() - from, 30.f);
}

TEST_F(TruckDrive, BackwardsOnNegativeThrottleAndSteersToTheRight) {
    Make();
    truck->input->throttle = -1;
    rt.Steps(3 * 50);
    EXPECT_LT(truck->speed, -5.f);
    truck->input->throttle = 1;
    truck->input->steering = 1;
    rt.Steps(4 * 50);
    EXPECT_NEAR(truck->steerAngle, truck->maxSteerAngle, 1e-3f);
    EXPECT_GT(truck->transform().position().x, 0.5f);  // right of where it was
    truck->input->steering = 0;
    rt.Step();
    EXPECT_LT(truck->steerAngle, truck->maxSteerAngle);  // returns to the centre
}

// The player's controls reach the truck only while the automatic input is on.
TEST_F(TruckDrive, KeysAndButtonsDriveOnlyWithAutomaticInput) {
    Make();
    PressRelay* gas = SceneObject::Create("Gas")->AddComponent<PressRelay>();
    truck->input->gasButton = gas;
    Input::Current().FeedKey(KeyCode::W, true);
    rt.Steps(100);
    EXPECT_EQ(truck->input->throttle, 0.f);
    EXPECT_LT(std::abs(truck->speed), 1.f);
    // With W released, the gas button alone has to account for the full throttle below.
    Input::Current().FeedKey(KeyCode::W, false);
    truck->input->automaticInput = true;
    gas->Set(true);
    rt.Steps(100);
    EXPECT_EQ(truck->input->throttle, 1.f);
    EXPECT_GT(truck->speed, 10.f);
    // S while moving brakes; once stopped it drives backwards.
    gas->Set(false);
    Input::Current().FeedKey(KeyCode::S, true);
    rt.Step();
    EXPECT_EQ(truck->input->brakes, 1.f);
    EXPECT_EQ(truck->input->throttle, 0.f);
    ASSERT_TRUE(rt.StepUntil([&] { return truck->input->throttle < 0; }, 10));
}

}  // namespace
