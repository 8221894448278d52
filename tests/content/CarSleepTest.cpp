/*
 * Checks when a parked car's body goes to sleep and what wakes it. Each test first calls
 * StandStill to bring the dropped car to rest, then looks at the sleep flag and position while
 * nothing happens, on gas, or under a falling crate.
 */
#include <gtest/gtest.h>

#include "content/Content.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A car_9 parked on a flat field: its body falls asleep once it stands still, and wakes when it
// may drive or something hits it.
struct CarSleepTest : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    void SetUp() override {
        content::Install();
        auto* ground = SceneObject::Create("Flat");
        // The slab is 1 thick and centred at -0.5, so its top lies at y = 0.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        car = Park({0, 0.6f, 0});
        ASSERT_NE(car, nullptr);
    }
    KVD_CarController* Park(Vector3 at) {
        SceneObject* source = Templates::Find("car_9");
        if (!source) return nullptr;
        SceneObject* o = Instantiate(*source, at, Quat::identity);
        o->SetActive(true);
        auto* c = o->GetComponent<KVD_CarController>();
        // The wheels are fitted after the copy is active; Park gives null when the template or its
        // controller is absent, which SetUp checks.
        if (c) content::FitWheels(*c, "Wheel_01");
        return c;
    }
    // Steps until the car has stood still for the given time.
    bool StandStill(double seconds) {
        double still = 0;
        // Gives up after 600 frames, 10 s. One frame at 0.05 or faster sets the count back to 0,
        // so only unbroken rest adds up.
        for (int i = 0; i < 60 * 10 && still < seconds; ++i) {
            rt.Step(1.0 / 60);
            still = glm::length(car->rigid->velocity()) < 0.05f ? still + 1.0 / 60 : 0;
        }
        return still >= seconds;
    }
};

TEST_F(CarSleepTest, AsleepAfterASecondAtRestAndStaysPut) {
    ASSERT_TRUE(StandStill(1.1));
    EXPECT_TRUE(car->rigid->IsSleeping());
    const Vector3 parked = car->rigid->position();
    rt.Steps(120, 1.0 / 60);
    EXPECT_TRUE(car->rigid->IsSleeping());
    // Compared exactly, with no tolerance: a sleeping body must not creep at all in these 2 s.
    EXPECT_EQ(car->rigid->position(), parked);
}

TEST_F(CarSleepTest, WakesOnGas) {
    ASSERT_TRUE(StandStill(1.1));
    ASSERT_TRUE(car->rigid->IsSleeping());
    const Vector3 parked = car->rigid->position();
    car->gasInput = 1;
    rt.Step(1.0 / 60);
    EXPECT_FALSE(car->rigid->IsSleeping());
    rt.Steps(60, 1.0 / 60);
    EXPECT_GT(glm::length(car->rigid->position() - parked), 0.5f);
}

TEST_F(CarSleepTest, WakesOnAHit) {
    ASSERT_TRUE(StandStill(1.1));
    ASSERT_TRUE(car->rigid->IsSleeping());
    auto* box = SceneObject::Create("Crate");
    box->transform().SetPosition({0, 3, 0});
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>()->SetMass(200);
    // Stops at the first frame awake, since the car could fall asleep again later.
    for (int i = 0; i < 90 && car->rigid->IsSleeping(); ++i) rt.Step(1.0 / 60);
    EXPECT_FALSE(car->rigid->IsSleeping());
}

}  // namespace
