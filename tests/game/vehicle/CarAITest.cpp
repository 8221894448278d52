/*
 * Tests the computer driver of a car at three levels. The rubber band is checked as a single
 * Accelerating call on floating bodies, the driving cycles, stuck check and respawn on a wheeled
 * car with a fake track, and the trigger volumes by calling OnTriggerEnter directly. In each setup
 * the car exists first, then the handler is added and Init ties the two together, before a player
 * car or inputs are set. Random draws are tested either by replaying the seed or by their range.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/CarAISpeedModifier.hpp"
#include "game/vehicle/CarLinks.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/LateralModifier.hpp"
#include "tests/game/vehicle/CarFixture.hpp"
#include "tests/game/vehicle/VehicleTestCar.hpp"

using namespace eng;

namespace {

// A play mode with a start slot, an optional player checkpoint and the lane table.
class FakeTrack : public Behaviour, public ITrackGamePlayQueries {
public:
    bool hasCheckPoint = false;
    CarCheckPointPlace checkPoint;
    std::vector<float> lanes;
    // Returned by landingCollider; the CarAI fixture sets it to the ground, so a respawned car has
    // a surface to be set down on.
    Collider* landing = nullptr;
    Vector3 startPosition{20, 2, 0};
    bool IsTrackMode() const override { return true; }
    Vector3 GetCarPosition(int) const override { return startPosition; }
    Quaternion GetCarRotation(int) const override { return Quat::identity; }
    // Leaves place untouched when there is no checkpoint, so the caller has to go by the return
    // value.
    bool GetCurrentCheckPoint(CarCheckPointPlace& place) const override {
        if (hasCheckPoint) place = checkPoint;
        return hasCheckPoint;
    }
    Collider* landingCollider() const override { return landing; }
    const std::vector<float>& latteralOffetAIList() const override { return lanes; }
};

// Builds points 1 m apart along +z and links them forward, so a point's index is also its distance
// from the start in metres.
std::vector<FollowPoint> Path(int count) {
    std::vector<FollowPoint> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) points[size_t(i)].position = Vector3(0, 0, float(i));
    FollowPoints::LinkForward(points);
    return points;
}

// --- rubber band: one step on floating bodies, progress set through the progress index of a
// 20-point path (progress = (index + 1) / 20).
struct BandCase {
    float velocity;
    int playerIndex, aiIndex;
    float playerKmh, playerMaxspeed;
    float expected;
};

class RubberBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(RubberBand, OneStepPullsTheVelocityTowardTheCappedWant) {
    test::Runtime rt;
    const BandCase c = GetParam();
    CarAIConfig config;
    auto* ai = vehicle_test::FloatingCar("AI", {0, 0, 0}, {0, 0, c.velocity});
    auto* player = vehicle_test::FloatingCar("Player", {10, 0, 0});
    ai->points = player->points = Path(20);
    ai->progressIndex = c.aiIndex;
    player->progressIndex = c.playerIndex;
    player->speed = c.playerKmh;
    player->maxspeed = c.playerMaxspeed;
    auto* handler = ai->sceneObject().AddComponent<CarAIHandler>();
    handler->Init(*ai, config);
    handler->SetPlayerCar(player);
    // The velocity moves toward the want by the fraction dt. In the first case the AI's progress
    // is 10 / 20 against 6 / 20, the want is 50 x 0.6 = 30, and 50 + (30 - 50) x 0.02 = 49.6.
    handler->Accelerating(0.02f);
    EXPECT_NEAR(ai->rigid->velocity().z, c.expected, 1e-3f);
    EXPECT_TRUE(ai->isAI);
}

// In the second case the want is 20 x 1.2 = 24 m/s, or 86.4 km/h, which is under the cap of 120.
// In the third the player's maxspeed of 50 km/h, 13.9 m/s, is lower than 24 and becomes the want,
// so a trailing car is slowed.
INSTANTIATE_TEST_SUITE_P(
    CarAI, RubberBand,
    ::testing::Values(BandCase{50, 5, 9, 0, 220, 49.6f},               // leads: slowed to 0.6 of its speed
                      BandCase{20, 9, 4, 60, 220, 20.08f},             // trails a slow player: 1.2, cap 120
                      BandCase{20, 9, 4, 100, 50, 20 + (50 / 3.6f - 20) * 0.02f}));  // player's top speed

// --- cycles, stuck check and respawn on a wheeled car
struct CarAI : ::testing::Test {
    test::Runtime rt;
    CarAIConfig config;
    KVD_CarController* car = nullptr;
    KVD_CarController* player = nullptr;
    CarAIHandler* handler = nullptr;
    FakeTrack* track = nullptr;
    BoxCollider* ground = nullptr;
    void SetUp() override {
        ground = vehicletest::Ground(600)->GetComponent<BoxCollider>();
        track = SceneObject::Create("Track")->AddComponent<FakeTrack>();
        track->landing = ground;
        // Two lanes, one to each side. The car gets index 1 below, which picks -4, so a mix-up of
        // index or sign shows in the position.
        track->lanes = {4, -4};
        car = vehicletest::MakeCar({0, 0.55f, 0});
        car->index = 1;
        car->points = Path(300);
        car->trackGameplay = track;
        player = vehicle_test::FloatingCar("Player", {30, 5, 0});
        handler = car->sceneObject().AddComponent<CarAIHandler>();
        handler->Init(*car, config);
        handler->SetPlayerCar(player);
    }
};

TEST_F(CarAI, CyclesDrawANewLaneFactorEvery1_2sAndANewGasEvery3_3s) {
    // Draws the expected numbers first, in the order the handler will ask for them: lane factors
    // at 1.2 s and 2.4 s, then the gas at 3.3 s. Seeding again with 7 makes the handler get the
    // same sequence, so an extra draw or another order in the handler breaks this test.
    Random::InitState(7);
    const float lane1 = Random::Range(0.8f, 1.2f);
    const float lane2 = Random::Range(0.8f, 1.2f);
    const float gas = Random::Range(0.6f, 1.f);
    Random::InitState(7);
    handler->canDrive = true;
    car->speed = 50;  // not stuck
    auto steps = [&](int n) {
        // Calls the handler alone, without stepping the runtime, so the car does not move and
        // speed keeps the value set above.
        for (int i = 0; i < n; ++i) handler->FixedUpdate();
    };
    // 59 steps of 0.02 s are 1.18 s, just short of the cycle; the next two bring it to 1.22 s.
    steps(59);
    EXPECT_EQ(handler->lateralFactor, 1.f);
    steps(2);
    EXPECT_EQ(handler->lateralFactor, lane1);
    EXPECT_GT(handler->steerTimeCycle, 1.15f);  // a fresh cycle
    // 122 steps in all, 2.44 s, which is past the end of the second cycle at 2.4 s.
    steps(61);
    EXPECT_EQ(handler->lateralFactor, lane2);
    steps(42);  // 164 steps: 3.28 s
    EXPECT_EQ(handler->gasInput, 0.f);
    // 167 steps, 3.34 s, so the gas cycle of 3.3 s has run out.
    steps(3);
    EXPECT_EQ(handler->gasInput, gas);
    EXPECT_EQ(handler->brakeInput, 0.f);
    EXPECT_GE(lane1, 0.8f);
    EXPECT_LE(lane1, 1.2f);
}

TEST_F(CarAI, StuckFor8sOfFrameTimeRespawnsAtThePlayersCheckpointAndStartsAgain) {
    handler->accelerationTimeCycle = 1000;  // no gas pulse: the car stays put
    track->hasCheckPoint = true;
    track->checkPoint = {Vector3(0, 0, 100), Quat::identity, ground};
    handler->canDrive = true;
    // 60 frames and 50 physics steps a second: 8 s of frame time take 480 steps, 9.6 s.
    float t = 0;
    // The respawn moves the car to z = 100, which ends the loop. The 12 s limit stops a run in
    // which no respawn comes, and the check on t then fails.
    while (t < 12 && car->rigid->position().z < 50) {
        rt.Step(1.0 / 60);
        t += 1.f / 60;
    }
    EXPECT_NEAR(t, 9.6f, 0.1f);
    const Vector3 p = car->rigid->position();
    EXPECT_NEAR(p.x, -4.f, 1e-3f);
    EXPECT_NEAR(p.z, 100.f, 1e-3f);
    EXPECT_NEAR(Vec3::Dot(car->transform().up(), Vec3::up), 1.f, 1e-4f);
    EXPECT_NEAR(Vec3::Dot(car->transform().forward(), Vec3::forward), 1.f, 1e-4f);
    // After a respawn the body is held kinematic and the driver is off. Both are released once
    // carStarTime has passed; the three extra frames below allow for rounding.
    EXPECT_TRUE(car->rigid->isKinematic());
    EXPECT_TRUE(car->isFollowingPath);
    EXPECT_FALSE(handler->canDrive);
    EXPECT_EQ(handler->stuckTimer, 0.f);
    rt.Steps(int(config.carStarTime * 60) + 3, 1.0 / 60);
    EXPECT_FALSE(car->rigid->isKinematic());
    EXPECT_TRUE(handler->canDrive);
    // The restart gives gas at once. The cycle set to 1000 s above would not have supplied any
    // within this test.
    EXPECT_GE(handler->gasInput, 0.5f);
    EXPECT_LE(handler->gasInput, 1.f);
}

// A car that faced another way (here: still along +z) takes the checkpoint's heading, not only
// its place; keeping its old heading left it nose to the wall.
TEST_F(CarAI, RespawnTurnsTheCarToTheCheckpointsHeading) {
    track->hasCheckPoint = true;
    track->checkPoint = {Vector3(0, 0, 100), Quat::Euler(0, 90, 0), ground};  // facing +x
    rt.Steps(5, 1.0 / 60);
    car->RespawnAI();
    rt.Steps(3, 1.0 / 60);
    // With the car facing +x its right side points to -z, so a lane offset of -4 to the right
    // gives z = 100 + 4 and leaves x alone.
    const Vector3 p = car->rigid->position();
    EXPECT_NEAR(p.x, 0.f, 1e-3f);
    EXPECT_NEAR(p.z, 104.f, 1e-3f);  // lane -4: left of +x
    EXPECT_NEAR(Vec3::Dot(car->transform().forward(), Vec3::right), 1.f, 1e-4f);
    // Checks the body's rotation as well as the transform's, since a turn that reached just one of
    // them would leave the two disagreeing.
    EXPECT_NEAR(Vec3::Dot(car->rigid->rotation() * Vec3::forward, Vec3::right), 1.f, 1e-4f);
}

TEST_F(CarAI, WithoutACheckpointTheCarReturnsToItsStartSlotAndDoesNotFollow) {
    rt.Steps(5, 1.0 / 60);
    car->RespawnAI();
    // Read without a further step: the body itself has to be moved within RespawnAI, not at the
    // next physics step.
    const Vector3 p = car->rigid->position();
    EXPECT_NEAR(p.x, 20.f, 1e-3f);
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    EXPECT_LT(p.y, 1.f);  // set down on the landing collider
    EXPECT_FALSE(car->isFollowingPath);
    EXPECT_TRUE(car->rigid->isKinematic());
}

// Counts the upside-down reset steps the car asks for.
class CountingDamageAudio : public Behaviour, public ICarDamageAudio {
public:
    int upsideDownResets = 0;
    void UpsideDownReset(KVD_CarController&) override { ++upsideDownResets; }
};

TEST_F(CarAI, RespawnRunsTheUpsideDownResetAndStopsTheWheels) {
    auto* damage = SceneObject::Create("Damage")->AddComponent<CountingDamageAudio>();
    car->damageAudio = damage;
    rt.Steps(5, 1.0 / 60);
    // The wheels are given spin first, so the zeros below come from the respawn and not from a car
    // that was standing still.
    for (auto& w : car->allWheelColliders) w->wheelCollider->state().angularVelocity = 50;
    car->RespawnAI();
    EXPECT_EQ(damage->upsideDownResets, 1);
    // Stops here if wheels are missing, as the loop below would pass on an empty list.
    ASSERT_EQ(car->allWheelColliders.size(), 4u);
    for (auto& w : car->allWheelColliders) EXPECT_EQ(w->wheelCollider->state().angularVelocity, 0.f);
}

TEST_F(CarAI, ShortOrEmptyLaneTablesRespawnWithoutFault) {
    track->hasCheckPoint = true;
    track->checkPoint = {Vector3(0, 0, 100), Quat::identity, ground};
    struct Case {
        std::vector<float> lanes;
        float x;
    };
    // The car has index 1. An empty table gives no offset, a table with one entry gives that entry
    // although index 1 is past its end, and with two entries the index picks -4.
    for (const Case& c : {Case{{}, 0.f}, Case{{4}, 4.f}, Case{{4, -4}, -4.f}}) {
        track->lanes = c.lanes;
        car->RespawnAI();
        EXPECT_NEAR(car->rigid->position().x, c.x, 1e-3f) << c.lanes.size();
        EXPECT_TRUE(car->isFollowingPath);
    }
}

// --- triggers, called with the car's collider as the physics would
struct Triggers : ::testing::Test {
    test::Runtime rt;
    CarAIConfig config;
    KVD_CarController* ai = nullptr;
    KVD_CarController* human = nullptr;
    CarAIHandler* handler = nullptr;
    void SetUp() override {
        // The two factors differ from each other, from the 0 of the centre and from the preset 1,
        // so a wrong choice of width cannot pass.
        config.latteralFactorSmall = 0.5f;
        config.latteralFactorLarge = 1.5f;
        ai = vehicle_test::FloatingCar("Rival", {0, 0, 0});
        human = vehicle_test::FloatingCar("Human", {10, 0, 0});
        handler = ai->sceneObject().AddComponent<CarAIHandler>();
        handler->Init(*ai, config);
        // Not zero, so that the slow-down has something to take away.
        handler->gasInput = 0.7f;
    }
    Collider& Shell(KVD_CarController* car) { return *car->GetComponent<BoxCollider>(); }
};

TEST_F(Triggers, SpeedModifierSlowsDownOrSpeedsUpAnAICarUntilItsGasCycle) {
    auto* modifier = SceneObject::Create("Slow")->AddComponent<CarAISpeedModifier>();
    modifier->modifyType = SpeedModifyType::SlowDown;
    modifier->minBreak = 0.2f;
    modifier->maxBreak = 0.6f;
    modifier->slowDownTime = 4;
    // The brake is checked by its range because it is drawn between minBreak and maxBreak; the
    // cycle time is overwritten so that the driver's next gas draw waits for slowDownTime.
    modifier->OnTriggerEnter(Shell(ai));
    EXPECT_EQ(handler->gasInput, 0.f);
    EXPECT_GE(handler->brakeInput, 0.2f);
    EXPECT_LE(handler->brakeInput, 0.6f);
    EXPECT_EQ(handler->accelerationTimeCycle, 4.f);
    EXPECT_TRUE(rt.logs().Contains("Car speed modify Rival"));

    // The same volume is switched over while the brake from the slow-down is still set, so this
    // also shows that speeding up releases it.
    modifier->modifyType = SpeedModifyType::SpeedUp;
    modifier->gasAmount = 0.9f;
    modifier->speedUpTime = 2;
    modifier->OnTriggerEnter(Shell(ai));
    EXPECT_EQ(handler->brakeInput, 0.f);
    EXPECT_EQ(handler->gasInput, 0.9f);
    EXPECT_EQ(handler->accelerationTimeCycle, 2.f);

    // A car without an AI handler keeps its pedals, though the log line is written for it as well.
    human->gasInput = 0.3f;
    modifier->OnTriggerEnter(Shell(human));
    EXPECT_EQ(human->gasInput, 0.3f);
    EXPECT_TRUE(rt.logs().Contains("Car speed modify Human"));
}

TEST_F(Triggers, LateralModifierSetsTheLaneFactorForItsEffectTime) {
    auto* modifier = SceneObject::Create("Lane")->AddComponent<LateralModifier>();
    modifier->effectTime = 5;
    struct Case {
        RoadWidth width;
        float factor;
    };
    for (const Case& c : {Case{RoadWidth::Small, 0.5f}, Case{RoadWidth::Large, 1.5f}, Case{RoadWidth::Center, 0.f}}) {
        // Both fields are put back to other values in each round, so a result left over from the
        // round before cannot pass.
        handler->lateralFactor = 1;
        handler->steerTimeCycle = 0.1f;
        modifier->width = c.width;
        modifier->OnTriggerEnter(Shell(ai));
        EXPECT_EQ(handler->lateralFactor, c.factor);
        EXPECT_EQ(handler->steerTimeCycle, 5.f);
    }
    // A car without a driver is left alone.
    modifier->OnTriggerEnter(Shell(human));
    EXPECT_FALSE(human->isAI);
}

}  // namespace
