/*
 * Checks the car controller from taking a car over to the single physics step. Some tests run
 * whole frames and watch the engine, clutch and gears; others call GearBox, RevLimiter or
 * DownForce by hand with the fields set beforehand. For those manual calls DisableEngineControl is
 * often used first, so that the car's own step does not change the gears or forces in between.
 * Times are turned into frame counts, so results depend on the step lengths given here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.hpp"
#include "tests/game/vehicle/CarFixture.hpp"

using namespace eng;
using vehicletest::MakeCar;

namespace {
// Adds absolute values, so torques of opposite sign cannot cancel out and pass for no drive.
float MotorSum(const KVD_CarController& car) {
    float sum = 0;
    for (auto& w : car.allWheelColliders) sum += std::abs(w->wheelCollider->motorTorque);
    return sum;
}
}  // namespace

// The car a character takes: held by the builder, then released and started.
TEST(TakingACar, OneSecondWithoutDriveThenTheFirstGearClutchHoldsThenEases) {
    test::Runtime rt;
    vehicletest::Ground();
    // Built inactive, so that runEngineAtAwake is already false when SetActive wakes the car.
    KVD_CarController* car = MakeCar({0, 0.55f, 0}, false);
    car->runEngineAtAwake = false;
    car->sceneObject().SetActive(true);
    car->DisableEngineControl();
    rt.Steps(30, 1.0 / 60);
    car->PrepCarPhyics();
    car->EnableEngineControl();
    auto frame = [&] {
        car->gasInput = 1;
        rt.Step(1.0 / 60);
    };
    // 57 frames are 0.95 s, just under the second without drive. Full gas is asked for in each of
    // them and must reach neither GasInput nor the wheels.
    for (int i = 0; i < 57; ++i) {
        frame();
        ASSERT_EQ(car->GasInput(), 0.f) << "frame " << i;
        ASSERT_EQ(MotorSum(*car), 0.f) << "frame " << i;
    }
    rt.StepUntil([&] { return car->engineRunning; }, 0.2, 1.0 / 60);
    EXPECT_EQ(car->fuelInput, 1.f);
    // Held while launched is below 0.25 (a quarter second of full gas).
    while (car->launched < 0.22f) {
        // The loop stops at 0.22, a little before the limit, so the frame in which the clutch
        // begins to ease is not held to the strict bound.
        frame();
        EXPECT_GT(car->clutchInput, 0.98f) << "launched " << car->launched;
    }
    rt.StepUntil([&] { return car->launched >= 0.25f; }, 0.2, 1.0 / 60);
    float before = car->clutchInput;
    // A quarter of a second: long enough for the clutch to come down by more than 0.2, while
    // clutchInertia remains its lower bound.
    for (int i = 0; i < 15; ++i) frame();
    EXPECT_LT(car->clutchInput, before - 0.2f);
    EXPECT_GT(car->clutchInput, car->clutchInertia - 0.01f);
    EXPECT_GT(MotorSum(*car), 0.f);
}

TEST(TakingACar, AnUncontrolledCarKeepsItsHandbrakeWhateverArrives) {
    test::Runtime rt;
    vehicletest::Ground();
    KVD_CarController* car = MakeCar();
    car->DisableEngineControl();
    for (int i = 0; i < 20; ++i) {
        // The inputs are written again before each step, and the step has to overrule them each
        // time. One reset when control is lost would not be enough.
        car->gasInput = 1;
        car->brakeInput = 1;
        car->handbrakeInput = 0;
        car->boostInput = 3;
        rt.Step(1.0 / 60);
        EXPECT_EQ(car->gasInput, 0.f);
        EXPECT_EQ(car->brakeInput, 0.f);
        EXPECT_EQ(car->handbrakeInput, 1.f);
        EXPECT_EQ(car->boostInput, 1.f);
    }
    EXPECT_FALSE(car->canControl);
    EXPECT_FALSE(car->engineRunning);
}

TEST(Inputs, AutomaticGearSwapsThePedalsInReverse) {
    test::Runtime rt;
    KVD_CarController* car = MakeCar();
    car->fuelInput = 1;
    car->gasInput = 0.7f;
    car->brakeInput = 0.2f;
    EXPECT_FLOAT_EQ(car->GasInput(), 0.7f);
    EXPECT_FLOAT_EQ(car->BrakeInput(), 0.2f);
    // With direction at -1 the brake pedal drives and the gas pedal brakes, so 0.2 and 0.7 change
    // places.
    car->direction = -1;
    EXPECT_FLOAT_EQ(car->GasInput(), 0.2f);
    EXPECT_FLOAT_EQ(car->BrakeInput(), 0.7f);
    // Still in reverse, where the brake pedal's 0.2 would count as gas; with fuelInput down at
    // 0.25 none of it gets through.
    car->fuelInput = 0.25f;
    EXPECT_EQ(car->GasInput(), 0.f);
    car->fuelInput = 1;
    car->cutGas = true;
    EXPECT_EQ(car->GasInput(), 0.f);
    EXPECT_EQ(car->BrakeInput(), 0.f);
}

// ---------------------------------------------------------------- gearbox

namespace {
struct Gearbox : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    void SetUp() override {
        vehicletest::Ground();
        car = MakeCar();
        rt.Steps(60, 1.0 / 60);  // engine running, car settled
    }
    // The shift routine ends gearShiftingDelay after it starts.
    void Wait(float seconds) {
        // Turns seconds into frames of 1/60 s, so 0.45 s are 27 frames. Rounding keeps a product
        // that falls just below a whole number from losing a frame.
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) rt.Step(1.0 / 60);
    }
};
}  // namespace

TEST_F(Gearbox, BrakeAtRestShiftsToReverseAndReleaseShiftsBack) {
    ASSERT_TRUE(car->engineRunning);
    car->brakeInput = 1;
    // Within this time the shift has begun but not ended: changingGear is up and the direction is
    // still forward. It completes between 0.3 s and 0.4 s.
    Wait(0.3f);
    EXPECT_EQ(car->direction, 1);
    EXPECT_TRUE(car->changingGear);
    Wait(0.1f);
    EXPECT_EQ(car->direction, -1);
    EXPECT_EQ(car->currentGear, 0);
    car->brakeInput = 0;
    Wait(0.45f);
    EXPECT_EQ(car->direction, 1);
    EXPECT_FALSE(car->changingGear);
}

TEST_F(Gearbox, UpShiftsAtTheTargetAndDownShiftsBelowFourFifthsOfTheLowerOne) {
    car->DisableEngineControl();  // the step leaves the fields to the test
    car->FrontLeftWheelCollider->wheelCollider->state().angularVelocity = 10;
    struct Case {
        int gear;
        float speed;
        int after;
    };
    // Each gear has its own up-shift speed, 31.17 for gear 0 and 62.33 for gear 1. A car in gear 1
    // at 31 is under 62.33 and above 31.17 x 0.8 = 24.9, so it stays where it is.
    const Case cases[] = {
        {0, 31.1f, 0}, {0, 31.2f, 1},    // up at 31.17
        {2, 49.9f, 2}, {2, 49.8f, 1},    // down below 62.33 x 0.8 = 49.87
        {5, 250.f, 5}, {1, 31.f, 1},     // no gear past the last; between the two rules nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gear " << c.gear << " at " << c.speed);
        car->currentGear = c.gear;
        car->direction = 1;
        car->speed = c.speed;
        car->brakeInput = 0.5f;
        // One call starts the shift, if there is one, and the wait lets it finish, so the next row
        // does not begin in the middle of a gear change.
        car->GearBox();
        Wait(0.4f);
        EXPECT_EQ(car->currentGear, c.after);
        EXPECT_FALSE(car->changingGear);
    }
}

TEST_F(Gearbox, RevLimiterCutsAboveFivePercentOverAndClearsBelowTheMaximum) {
    struct Case {
        float rpm;
        bool cut;
    };
    // The rows depend on their order, since the cut is remembered. 7100 is still cut because 7350
    // came before it, while 7200 is not, because 6999 had cleared the cut. The band between the
    // two limits keeps the gas from flickering.
    const Case cases[] = {{7000, false}, {7350, true}, {7100, true}, {7000, true}, {6999, false}, {7200, false}};
    for (const Case& c : cases) {
        car->engineRPM = c.rpm;
        car->RevLimiter();
        EXPECT_EQ(car->cutGas, c.cut) << c.rpm;
    }
    car->useRevLimiter = false;
    car->engineRPM = 9000;
    car->RevLimiter();
    EXPECT_FALSE(car->cutGas);
}

// ---------------------------------------------------------------- physics step

TEST(PhysicsStep, AnUncontrolledCarFallsByItsOwnGravityStepAndKeepsItsVelocity) {
    // The same second is run with 50 steps and with 100, each in a new runtime.
    for (double step : {0.02, 0.01}) {
        test::Runtime rt;
        rt.runtime().SetFixedDeltaTime(step);
        KVD_CarController* car = MakeCar({0, 500, 0});
        car->DisableEngineControl();
        car->rigid->SetDrag(0);
        car->rigid->SetVelocity({3, 0, 0});
        int steps = int(std::lround(1.0 / step));
        for (int i = 0; i < steps; ++i) rt.Step(step);
        Vector3 v = car->rigid->velocity();
        // The gravity step is a fixed 0.196 m/s per physics step, not scaled by its length: 50
        // steps give -9.8 and 100 steps give -19.6.
        EXPECT_NEAR(v.y, -0.196f * float(steps), 1e-3f) << "step " << step;
        EXPECT_NEAR(v.x, 3.f, 1e-4f);
        EXPECT_EQ(car->rigid->drag(), 0.f);
    }
}

TEST(PhysicsStep, WithGravityScaleZeroTheCarFloats) {
    test::Runtime rt;
    KVD_CarController* car = MakeCar({0, 50, 0});
    car->DisableEngineControl();
    car->gravityScale = 0;
    rt.Steps(50);
    EXPECT_NEAR(car->rigid->position().y, 50.f, 1e-4f);
}

TEST(PhysicsStep, DownForceRayEveryThirdStepWithTheMagnitudeKept) {
    test::Runtime rt;
    vehicletest::Ground();
    KVD_CarController* car = MakeCar();
    rt.Steps(10);
    car->DisableEngineControl();  // only the manual calls below act
    // Index 0 makes the first call cast the ray; the fourth and the seventh follow.
    car->raycastFrameIndex = 0;
    // The force is 25 times the gas at the moment of the ray. Call 1 already has half gas but
    // keeps 25 until call 3 casts again and gives 12.5; calls 4 and 5 keep that until call 6 finds
    // no gas.
    const float gas[] = {1, 0.5f, 0.5f, 0.5f, 0, 0, 0};
    const float magnitude[] = {25, 25, 25, 12.5f, 12.5f, 12.5f, 0};
    for (int i = 0; i < 7; ++i) {
        car->gasInput = gas[i];
        car->DownForce();
        EXPECT_FLOAT_EQ(car->downForceMagnitude, magnitude[i]) << "call " << i;
    }
    // No ground within 4 m: no down force, even at full gas.
    car->rigid->SetPosition({0, 30, 0});
    car->gasInput = 1;
    // Without this the call might fall between two rays and keep the old value.
    car->raycastFrameIndex = 0;
    car->DownForce();
    EXPECT_EQ(car->downForceMagnitude, 0.f);
}

TEST(PhysicsStep, DragReturnsTheStepAfterAVolumeSetItButNotWhileSpinning) {
    test::Runtime rt;
    vehicletest::Ground();
    KVD_CarController* car = MakeCar();
    rt.Steps(5);
    car->rigid->SetDrag(3);
    // The car's own step writes 0.12 over the 3, so a volume that wants more drag has to set it
    // again for each step.
    rt.Step();
    EXPECT_FLOAT_EQ(car->rigid->drag(), 0.12f);
    car->isSpinning = true;
    car->rigid->SetDrag(3);
    rt.Step();
    EXPECT_FLOAT_EQ(car->rigid->drag(), 3.f);
}

TEST(PhysicsStep, FullBrakeScalesVelocityAndSpinBy0986PerStep) {
    test::Runtime rt;
    KVD_CarController* car = MakeCar({0, 500, 0});
    car->stabilitySpeed = 0;  // no air righting torque in the way
    // With no angular drag the brake factor is the one thing that changes the spin.
    car->rigid->SetAngularDrag(0);
    rt.Step();
    car->rigid->SetVelocity({10, 0, 0});
    car->rigid->SetAngularVelocity({0, 1, 0});
    car->brakeInput = 1;
    rt.Step();
    // The engine's linear drag (0.12) acts after the car's own step.
    EXPECT_NEAR(car->rigid->velocity().x, 10 * 0.986f * (1 - 0.02f * 0.12f), 1e-3f);
    EXPECT_NEAR(car->rigid->angularVelocity().y, 0.986f, 1e-4f);
}
