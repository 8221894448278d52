#include <gtest/gtest.h>

#include <cmath>

#include "content/Content.hpp"
#include "content/vehicle/DriveTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// The DriveTest scene loaded headless, its keyboard driver off so the test drives the car's inputs.
struct DriveTest : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    void SetUp() override {
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene("DriveTest");
        rt.Step(1.0 / 60);
        car = content::DriveTestCar();
        ASSERT_NE(car, nullptr);
        if (auto* driver = FindFirstObjectOfType<content::KeyboardCarDriver>()) driver->SetEnabled(false);
    }
    // Frames at 60 per second with the inputs held.
    void Drive(float seconds, float gas, float brake = 0, float steer = 0) {
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) {
            car->gasInput = gas;
            car->brakeInput = brake;
            car->handSteerInput = steer;
            rt.Step(1.0 / 60);
            Vector3 p = car->rigid->position();
            ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) << "NaN at frame " << i;
        }
    }
};
}  // namespace

TEST_F(DriveTest, TheCarDrivesOffDownTheRunwayUpright) {
    Drive(10, 1);
    EXPECT_GT(car->speed, 100);
    EXPECT_GT(car->rigid->position().z, 100);
    EXPECT_GT(car->transform().up().y, 0.95f);
    EXPECT_TRUE(car->isFullGrounded);
}
