/*
 * Checks the speed tables and torque curves that a car derives from its gear count, and its
 * steering angle at speed. Adding the component already fills the tables; after a change of
 * totalGears the tests call TorqueCurve to rebuild them.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
struct GearTables : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    void SetUp() override {
        auto* o = SceneObject::Create("Car");
        o->AddComponent<Rigidbody>()->SetMass(1300);
        car = o->AddComponent<KVD_CarController>();
    }
};
}  // namespace

TEST_F(GearTables, DefaultsGiveTheTopAndShiftSpeeds) {
    ASSERT_EQ(car->maxSpeedForGear.size(), 6u);
    ASSERT_EQ(car->targetSpeedForGear.size(), 5u);
    // Speeds rise evenly: gear i tops at 242 * (i + 1) / 6 and shifts at 187 * (i + 1) / 6, so
    // gear 1 gives 80.67 and 62.33.
    const float top[] = {40.33f, 80.67f, 121.f, 161.33f, 201.67f, 242.f};
    const float shift[] = {31.17f, 62.33f, 93.5f, 124.67f, 155.83f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(car->maxSpeedForGear[i], top[i], 0.01f) << "gear " << i;
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(car->targetSpeedForGear[i], shift[i], 0.01f) << "gear " << i;
}

TEST_F(GearTables, CurvesCarryTheDerivedKeys) {
    ASSERT_EQ(car->engineTorqueCurve.size(), 6u);
    // With n gears, a is i / n and b is (i + 1) / n. Gear 1 of 6 has a = 1/6 and b = 1/3, hence 1
    // - 0.95 / 3 = 0.68333 at time 0 and its peak at 165 / 6 = 27.5.
    struct Key {
        int gear;
        float time, value;
    };
    // Gear 0: (0, 2), (top/5, 2.5), (top, 0); gear i: (0, 1-0.95b), (a*220*0.75, 1-0.5a), (b*275, 0.05), (b*440, -3).
    const Key keys[] = {
        {0, 0, 2},       {0, 8.0667f, 2.5f},     {0, 40.333f, 0},
        {1, 0, 0.68333f}, {1, 27.5f, 0.91667f}, {1, 91.667f, 0.05f}, {1, 146.667f, -3},
        {5, 0, 0.05f},   {5, 137.5f, 0.58333f}, {5, 275, 0.05f},     {5, 440, -3},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(::testing::Message() << "gear " << k.gear << " at " << k.time);
        EXPECT_NEAR(car->engineTorqueCurve[k.gear].Evaluate(k.time), k.value, 1e-3f);
    }
    EXPECT_EQ(car->engineTorqueCurve[0].Length(), 3);
    EXPECT_EQ(car->engineTorqueCurve[5].Length(), 4);
    // Past its last key gear 0 holds the last value.
    EXPECT_NEAR(car->engineTorqueCurve[0].Evaluate(500), 0.f, 1e-6f);
}

TEST_F(GearTables, AChangedGearCountResizesTablesAndCurves) {
    car->totalGears = 5;
    car->TorqueCurve();
    EXPECT_EQ(car->maxSpeedForGear.size(), 5u);
    EXPECT_EQ(car->targetSpeedForGear.size(), 4u);
    EXPECT_EQ(car->engineTorqueCurve.size(), 5u);
    // The last gear still tops at 242, while the first shift moves up from 31.17 to 187 / 5 =
    // 37.4.
    EXPECT_NEAR(car->maxSpeedForGear[4], 242.f, 0.01f);
    EXPECT_NEAR(car->targetSpeedForGear[0], 37.4f, 0.01f);
}

TEST_F(GearTables, FewerThanTwoGearsAreRaisedToTwo) {
    for (int gears : {1, 0, -3}) {
        car->totalGears = gears;
        // Gear 3 lies outside tables of two, so the rebuild must also bring the current gear back
        // below 2.
        car->currentGear = 3;
        car->TorqueCurve();
        EXPECT_EQ(car->totalGears, 2);
        EXPECT_EQ(car->maxSpeedForGear.size(), 2u);
        EXPECT_EQ(car->targetSpeedForGear.size(), 1u);
        EXPECT_EQ(car->engineTorqueCurve.size(), 2u);
        EXPECT_LT(car->currentGear, 2);
    }
    EXPECT_TRUE(rt.logs().Contains("gears are too few", LogLevel::Warning));
}

TEST_F(GearTables, SteerAngleNarrowsWithSpeed) {
    // Velocity is in m/s and speed in km/h, hence the 3.6.
    car->rigid->SetVelocity(Vector3(0, 0, 50 / 3.6f));
    car->Engine();
    EXPECT_NEAR(car->speed, 50, 0.01f);
    EXPECT_NEAR(car->steerAngle, 27.5f, 0.01f);
}
