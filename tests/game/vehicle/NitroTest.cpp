#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarNitroConfig.hpp"
#include "game/vehicle/TurboController.hpp"
#include "tests/game/vehicle/CarFixture.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A floating 1,300 kg body turned to face +x, with the nitro on a child.
struct Nitro : ::testing::Test {
    test::Runtime rt;
    Rigidbody* body = nullptr;
    TurboController* turbo = nullptr;
    ParticleSystem* fx = nullptr;
    AudioSource* sound = nullptr;

    void SetUp() override {
        auto* o = SceneObject::Create("Car");
        o->transform().SetRotation(Quat::Euler(0, 90, 0));
        body = o->AddComponent<Rigidbody>();
        body->SetMass(1300);
        body->SetUseGravity(false);
        body->SetDrag(0);
        auto* child = SceneObject::Create("Nitro", &o->transform());
        turbo = child->AddComponent<TurboController>();
        fx = SceneObject::Create("Flame", &child->transform())->AddComponent<ParticleSystem>();
        fx->main.playOnAwake = false;
        turbo->particleFXs.emplace_back(fx);
        sound = child->AddComponent<AudioSource>();
        sound->playOnAwake = false;
        sound->clip = vehicletest::ToneClip("hiss");
        sound->loop = true;
        turbo->audioSource = sound;
        turbo->SetTarget(body);
        turbo->Initialize();
    }
    // One frame: the car's frame step hands the input over, then one physics step runs.
    Vector3 FrameDeltaV(float input) {
        Vector3 before = body->velocity();
        turbo->OnUpdate(input, 0.02f);
        rt.Step(0.02);
        return body->velocity() - before;
    }
};

TEST_F(Nitro, DefaultsGiveAFiveSecondBoostThatDrainsByFrameTimeAndRefillsOnReset) {
    EXPECT_EQ(turbo->config().force, 1000);
    EXPECT_EQ(turbo->config().duration, 5);
    EXPECT_EQ(turbo->config().downForce, 500);
    EXPECT_FLOAT_EQ(turbo->activeTime, 5);
    int frames = 0;
    while (turbo->activeTime > 0 && frames < 1000) {
        turbo->OnUpdate(1, 1.f / 30);
        ++frames;
        EXPECT_TRUE(turbo->isActive());
    }
    EXPECT_NEAR(frames, 150, 1);  // 5 s at 30 frames a second
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(sound->isPlaying());
    // The input still holds but the budget is spent: effects stop, and it stays empty.
    turbo->OnUpdate(1, 1.f / 30);
    EXPECT_FALSE(turbo->isActive());
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(sound->isPlaying());
    turbo->OnUpdate(1, 1.f / 30);
    EXPECT_EQ(turbo->activeTime, 0);
    EXPECT_FALSE(turbo->isActive());
    turbo->ResetState();
    EXPECT_FLOAT_EQ(turbo->activeTime, 5);
}

TEST_F(Nitro, PushesForwardAlongTheCarAndDownOntoTheRoadOncePerFrame) {
    // Forward (+x here) 25 x force x input, down 25 x downForce, over one 0.02 s physics step.
    Vector3 dv = FrameDeltaV(0.5f);
    const float forward = 25.f * 1000 * 0.5f / 1300 * 0.02f;
    const float down = 25.f * 500 / 1300 * 0.02f;
    EXPECT_NEAR(dv.x, forward, forward * 0.05f);
    EXPECT_NEAR(dv.y, -down, down * 0.05f);
    EXPECT_NEAR(dv.z, 0, 1e-3f);
    // No input: no push, and the effects stop.
    Vector3 idle = FrameDeltaV(0);
    EXPECT_NEAR(idle.x, 0, 1e-4f);
    EXPECT_FALSE(turbo->isActive());
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(Nitro, EffectOnlyPlaysTheEffectsWithoutAnyForce) {
    turbo->isEffectOnly = true;
    Vector3 dv = FrameDeltaV(1);
    EXPECT_NEAR(eng::Vec3::Magnitude(dv), 0, 1e-5f);
    EXPECT_TRUE(turbo->isActive());
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(sound->isPlaying());
}

}  // namespace

namespace {

// A field of the wrong kind or beyond float range keeps its default, with one warning naming the
// file and the field; the asset loads instead of taking the game down.
TEST(VehicleAssets, BadFieldsKeepTheirDefaults) {
    test::Runtime rt;
    CarNitroConfig nitro;
    nitro.name = "CarNitroConfig";
    nitro.FromJson(nlohmann::json::parse(R"({"force": "strong", "duration": 1e39, "downForce": 300})"));
    EXPECT_EQ(nitro.force, CarNitroConfig().force);
    EXPECT_EQ(nitro.duration, CarNitroConfig().duration);
    EXPECT_EQ(nitro.downForce, 300.f);
    CarAIConfig ai;
    ai.name = "CarAIConfig";
    ai.FromJson(nlohmann::json::parse(R"({"stuckTime": [1], "carStarTime": 2})"));
    EXPECT_EQ(ai.stuckTime, CarAIConfig().stuckTime);
    EXPECT_EQ(ai.carStarTime, 2.f);
    EXPECT_EQ(rt.logs().Count(LogLevel::Warning), 3u);
    for (const char* line : {"CarNitroConfig: \"force\"", "CarNitroConfig: \"duration\"", "CarAIConfig: \"stuckTime\""})
        EXPECT_TRUE(rt.logs().Contains(line, LogLevel::Warning)) << line;
}

}  // namespace
