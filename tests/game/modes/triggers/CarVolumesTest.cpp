#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/SceneObject.hpp"
#include "game/modes/triggers/CarBoosterPlantform.hpp"
#include "game/modes/triggers/CarVolumeSlowdown.hpp"
#include "game/modes/triggers/CarVolumeTriggerGravityBlend.hpp"
#include "game/modes/triggers/CarVolumeTriggerSteerHelper.hpp"
#include "game/vehicle/TurboController.hpp"
#include "tests/game/modes/triggers/TriggerFixture.hpp"

using namespace eng;
using namespace triggertest;

namespace {

struct BoostCase {
    const char* name;
    bool ai;
    int steps;
};

class BoostPad : public TriggerTest, public ::testing::WithParamInterface<BoostCase> {};

// A 250 km/h car with two shell colliders crosses a clamping pad: capped to 180 km/h (50 m/s), then
// pushed ×1.075 once per physics step for the car kind's count of steps, once for the whole pass.
TEST_P(BoostPad, CapsThenPushesOncePerPass) {
    const BoostCase c = GetParam();
    auto* pad = Volume<CarBoosterPlantform>({0, 0, 20}, {10, 4, 2});
    pad->isClampSpeed = true;
    KVD_CarController* car = Car("Car", {0, 0, 0}, {0, 0, 250 / 3.6f}, {1.5f, -1.5f});
    car->isAI = c.ai;
    auto* nitro = SceneObject::Create("Nitro", &car->transform())->AddComponent<TurboController>();
    car->turboController = nitro;

    bool effectOnlyOnPad = false;
    for (int i = 0; i < 100 && car->transform().position().z < 60; ++i) {
        rt.Step();
        effectOnlyOnPad = effectOnlyOnPad || nitro->isEffectOnly;
    }
    EXPECT_EQ(pad->BoostSteps(c.ai), c.steps);
    EXPECT_NEAR(Speed(car), 50 * std::pow(1.075f, c.steps), 0.05f) << c.name;
    EXPECT_EQ(pad->carController.Get(), car);
    EXPECT_EQ(effectOnlyOnPad, !c.ai) << "the player's nitro shows its flames on the pad";
    EXPECT_FALSE(nitro->isEffectOnly) << "and stops when the car has left it";
}

INSTANTIATE_TEST_SUITE_P(LevelTriggers, BoostPad,
                         ::testing::Values(BoostCase{"player", false, 6}, BoostCase{"AI", true, 11}),
                         [](const auto& info) { return std::string(info.param.ai ? "AI" : "Player"); });

// Entered at 30 with maxSpeed 10 across a 20-deep box: the speed allowed falls linearly with depth,
// 20 at the middle and 10 at the far face.
TEST_F(TriggerTest, SlowdownCapFallsAcrossTheBox) {
    auto* slow = Volume<CarVolumeSlowdown>({0, 0, 0}, {10, 4, 20});
    EXPECT_FLOAT_EQ(slow->boxHalfSizeZ, 10);
    KVD_CarController* car = Car("Car", {0, 0, -16}, {0, 0, 30}, {1.5f, -1.5f});
    float atMiddle = -1;
    for (int i = 0; i < 200 && car->rigid->position().z < 14; ++i) {
        rt.Step();
        const float z = car->rigid->position().z;
        if (z > -10 && z < 10) {
            EXPECT_NEAR(Speed(car), 30 - 20 * (z + 10) / 20, 1e-3f) << "at depth " << z;
        }
        if (atMiddle < 0 && z >= 0) atMiddle = Speed(car);
    }
    EXPECT_NEAR(slow->enterSpeed, 30, 1e-3f) << "the entry speed is the car's first collider's";
    EXPECT_NEAR(atMiddle, 20, 0.5f);
    EXPECT_NEAR(Speed(car), 10, 1e-3f);
    EXPECT_NEAR(slow->CapAt(0), 20, 1e-4f);
    EXPECT_NEAR(slow->CapAt(10), 10, 1e-4f);
}

struct SwitchCase {
    const char* name;
    std::function<CarVolumeCarSwitch*(Vector3, Vector3)> make;
    std::function<bool&(KVD_CarController&)> value;
};

class SwitchVolume : public TriggerTest, public ::testing::WithParamInterface<SwitchCase> {};

// Two cars with two colliders each cross side by side, one a little behind, each with the other
// value: inside both read the volume's, and each gets its own value back when its last collider
// has left.
TEST_P(SwitchVolume, RestoresEachCarsOwnValueOnItsLastExit) {
    const SwitchCase& c = GetParam();
    CarVolumeCarSwitch* volume = c.make({0, 0, 10}, {12, 4, 4});
    KVD_CarController* a = Car("A", {-3, 0, 0}, {0, 0, 20}, {1.5f, -1.5f});
    KVD_CarController* b = Car("B", {3, 0, -2}, {0, 0, 20}, {1.5f, -1.5f});
    c.value(*a) = !volume->active;
    c.value(*b) = volume->active;
    bool bothInside = false;
    rt.StepUntil([&] {
        const float za = a->transform().position().z, zb = b->transform().position().z;
        if (za > 10 && zb > 9 && zb < 11) {
            bothInside = true;
            EXPECT_EQ(c.value(*a), volume->active);
            EXPECT_EQ(c.value(*b), volume->active);
        }
        return zb > 25;
    }, 3);
    EXPECT_TRUE(bothInside);
    EXPECT_EQ(c.value(*a), !volume->active) << c.name;
    EXPECT_EQ(c.value(*b), volume->active) << c.name;
}

template <class T>
CarVolumeCarSwitch* Make(Vector3 at, Vector3 size) {
    return Volume<T>(at, size);
}

INSTANTIATE_TEST_SUITE_P(
    LevelTriggers, SwitchVolume,
    ::testing::Values(SwitchCase{"gravity blend", Make<CarVolumeTriggerGravityBlend>,
                                 [](KVD_CarController& car) -> bool& { return car.gravityBlending; }},
                      SwitchCase{"steer helper", Make<CarVolumeTriggerSteerHelper>,
                                 [](KVD_CarController& car) -> bool& { return car.steeringHelper; }}),
    [](const auto& info) { return std::string(info.index == 0 ? "GravityBlend" : "SteerHelper"); });

}  // namespace
