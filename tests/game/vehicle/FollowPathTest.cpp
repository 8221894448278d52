/*
 * Calls the car's path following by hand on a straight road and checks the point index, lane
 * offset, steering and gravity step it leaves behind. The fixture's car is held 3 m beside the
 * path with a zero frame time, so its lane does not drift until a test sets one. A tilted road
 * comes from giving every point another rotation, while lane tables and AI factors come from two
 * small components that implement the query interfaces. The last two tests build their own car and
 * cover missing or short data.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Quat.hpp"
#include "game/vehicle/CarLinks.hpp"
#include "tests/game/vehicle/CarFixture.hpp"

using namespace eng;
using vehicletest::MakeCar;

namespace {
// A play mode that answers the lane table.
class FakeTrack : public Behaviour, public ITrackGamePlayQueries {
public:
    std::vector<float> lanes;
    const std::vector<float>& latteralOffetAIList() const override { return lanes; }
};
class FakeAI : public Behaviour, public ICarAIDriver {
public:
    float factor = 1;
    float LateralFactor() const override { return factor; }
};

// 201 points one metre apart along +z; `roll` turns the road's up about the path.
std::vector<FollowPoint> Straight(Quaternion rotation = Quat::identity) {
    // Points lie at z = 0 to 200, so an index equals its distance in metres and the expected
    // indices can be read straight from the car's z.
    std::vector<FollowPoint> points(201);
    for (int i = 0; i < 201; ++i) {
        points[size_t(i)].position = Vector3(0, 0, float(i));
        points[size_t(i)].rotation = rotation;
    }
    FollowPoints::LinkForward(points);
    return points;
}

// The car is held (uncontrolled) so only the test's calls move its path state.
struct FollowPath : ::testing::Test {
    test::Runtime rt;
    KVD_CarController* car = nullptr;
    void SetUp() override {
        // 3 m to the right of the path and between points 57 and 58, nearer to 57.
        car = MakeCar({3, 0.5f, 57.2f});
        car->DisableEngineControl();
        car->gravityScale = 0;
        car->points = Straight();
        car->isFollowingPath = true;
        car->isGrounded = true;  // landing on the next call
        // With no frame time the lane cannot decay, so the first test can expect exactly 3.
        car->deltaTime = 0;
    }
    void Place(Vector3 p) { car->rigid->SetPosition(p); }
};
}  // namespace

TEST_F(FollowPath, LandingReFindsThePointKeepsTheLaneAndLooksNineMetresAhead) {
    // The nearest point to z = 57.2 is 57. The following call leaves pointIndex on 58, the next
    // point ahead, while progressIndex stays at 57.
    car->FindClosestPoint();
    EXPECT_EQ(car->pointIndex, 57);
    car->FollowPath();
    EXPECT_EQ(car->pointIndex, 58);
    EXPECT_EQ(car->progressIndex, 57);
    // The landing call takes the car's own side distance, 3, as its lane and clears the request
    // flag so that later calls keep it.
    EXPECT_NEAR(car->lateralOffset, 3.f, 1e-4f);
    EXPECT_FALSE(car->calculateLateralOffset);
    EXPECT_NEAR(car->autoSteerInput, 0.f, 1e-4f);  // already in its lane
    // From the centre line the lane is 3 m to the right over a look-ahead of 0.2 + 9 m.
    Place({0, 0.5f, 57.2f});
    car->FollowPath();
    // Twice the side distance over the look-ahead plus one: 6 / 10.2 is about 0.588.
    EXPECT_NEAR(car->autoSteerInput, 2.f * 3.f / (9.2f + 1.f), 1e-3f);
    Vector3 at;
    Quaternion rot;
    car->GetForwardTransform(57, 9.2f, at, rot);
    // The distance counts from point 57 and not from the car: 57 + 9.2 = 66.2.
    EXPECT_NEAR(at.z, 66.2f, 1e-4f);
}

TEST_F(FollowPath, ThePlayersLaneDecaysByFrameTimeAndTheHudPushesItOut) {
    // The lane is captured at zero frame time, so the six timed calls start from exactly 3.
    car->FollowPath();
    car->deltaTime = 1.f / 60;
    for (int i = 0; i < 6; ++i) car->FollowPath();
    // The lane shrinks by 1 m per second: six frames of 1/60 s take 0.1, leaving 2.9.
    EXPECT_NEAR(car->lateralOffset, 3.f - 6.f / 60, 1e-4f);
    car->UpdateLateralOffset(1);
    // One push adds 12 m per second, 0.2 in this frame, giving 3.1. Minus one takes the same
    // amount off again and zero changes nothing.
    EXPECT_NEAR(car->lateralOffset, 3.f - 0.1f + 12.f / 60, 1e-4f);
    car->UpdateLateralOffset(-1);
    car->UpdateLateralOffset(0);
    EXPECT_NEAR(car->lateralOffset, 3.f - 0.1f, 1e-4f);
}

TEST_F(FollowPath, AnAICarMovesTowardItsTableLaneTimesItsFactor) {
    auto* track = SceneObject::Create("Track")->AddComponent<FakeTrack>();
    track->lanes = {4, -4};
    auto* ai = car->sceneObject().AddComponent<FakeAI>();
    ai->factor = 0.5f;
    car->trackGameplay = track;
    car->carAIHandler = ai;
    car->isAI = true;
    // The car still stands at x = 3. The 0.5 expected after one call shows that an AI car does not
    // take its side distance as its lane on landing.
    car->lateralOffset = 0;
    car->deltaTime = 0.5f;
    car->FollowPath();
    EXPECT_NEAR(car->lateralOffset, 0.5f, 1e-4f);
    // The target is 4 x 0.5 = 2 and the offset moves 1 m per second. Five more half-second calls
    // could reach 3, but it must stop at 2.
    for (int i = 0; i < 5; ++i) car->FollowPath();
    EXPECT_NEAR(car->lateralOffset, 2.f, 1e-4f);
}

TEST_F(FollowPath, GravityTurnsToTheWallsDownFromThirtyKmh) {
    // The road's up points along +x: a wall on the left of the path.
    car->points = Straight(Quat::LookRotation(Vec3::forward, Vec3::right));
    struct Case {
        float speed;
        Vector3 gravity;
    };
    // The sideways share grows with speed up to 30 km/h. At 15 both axes carry half of 0.196,
    // which is 9.81 x 0.02; the sum is a plain mix, so it is shorter than a full step.
    const Case cases[] = {{30, {-0.196f, 0, 0}}, {80, {-0.196f, 0, 0}}, {15, {-0.098f, -0.098f, 0}}, {0, {0, -0.196f, 0}}};
    for (const Case& c : cases) {
        car->speed = c.speed;
        car->FollowPath();
        EXPECT_NEAR(car->gravityTimeStep.x, c.gravity.x, 1e-4f) << c.speed;
        EXPECT_NEAR(car->gravityTimeStep.y, c.gravity.y, 1e-4f) << c.speed;
        EXPECT_NEAR(car->gravityTimeStep.z, 0.f, 1e-4f) << c.speed;
    }
    // With blending off the wall has no effect, even at a speed that turned gravity fully before.
    car->gravityBlending = false;
    car->speed = 80;
    car->FollowPath();
    EXPECT_EQ(car->gravityTimeStep, KVD_CarController::standardGravityTimeStep);
}

TEST_F(FollowPath, PastTheLastPointTheCarStopsFollowingWithStandardGravity) {
    car->speed = 60;
    car->points = Straight(Quat::LookRotation(Vec3::forward, Vec3::right));
    car->FollowPath();
    // Gravity must really be tilted first, otherwise the final comparison would pass without any
    // reset.
    ASSERT_NE(car->gravityTimeStep, KVD_CarController::standardGravityTimeStep);
    Place({0, 0.5f, 200.5f});
    car->FollowPath();
    EXPECT_FALSE(car->isFollowingPath);
    EXPECT_EQ(car->gravityTimeStep, KVD_CarController::standardGravityTimeStep);
}

TEST_F(FollowPath, TakingOffRestoresStandardGravityAndStopsSteering) {
    car->speed = 60;
    car->points = Straight(Quat::LookRotation(Vec3::forward, Vec3::right));
    car->FollowPath();
    car->isGrounded = false;
    // On the ground this car would get about 0, as it is already in its lane. An unchanged 0.3
    // shows that an airborne call does not write the steering at all.
    car->autoSteerInput = 0.3f;
    car->FollowPath();
    EXPECT_EQ(car->gravityTimeStep, KVD_CarController::standardGravityTimeStep);
    EXPECT_FLOAT_EQ(car->autoSteerInput, 0.3f);
}

TEST_F(FollowPath, RaceProgressWalksOnePointPerFrameEachWay) {
    car->FindClosestPoint();
    ASSERT_EQ(car->progressIndex, 57);
    car->rigid->SetVelocity({0, 0, 10});
    car->UpdateRaceProgressIndex();
    car->UpdateRaceProgressIndex();
    EXPECT_EQ(car->progressIndex, 58);  // ahead of 57 but not of 58
    // Progress is the index plus one over the number of points.
    EXPECT_NEAR(car->GetCarRaceProgress(), 59.f / 201, 1e-6f);
    car->rigid->SetVelocity({0, 0, -10});
    // The car is now far behind point 58, yet one call may only step back to 57.
    Place({0, 0.5f, 40});
    car->UpdateRaceProgressIndex();
    EXPECT_EQ(car->progressIndex, 57);
    // An empty path gives zero progress instead of a division by zero, and the search falls back
    // to index 0.
    car->points.clear();
    EXPECT_EQ(car->GetCarRaceProgress(), 0.f);
    car->FindClosestPoint();
    EXPECT_EQ(car->pointIndex, 0);
}

TEST(LateralOffsets, ReadsAreBoundsChecked) {
    test::Runtime rt;
    KVD_CarController* car = MakeCar();
    auto* track = SceneObject::Create("Track")->AddComponent<FakeTrack>();
    auto* ai = car->sceneObject().AddComponent<FakeAI>();
    ai->factor = 2;
    car->carAIHandler = ai;
    EXPECT_EQ(car->GetStartLatteralOffset(), 0.f);  // no play mode
    car->trackGameplay = track;
    struct Case {
        std::vector<float> lanes;
        int index;
        float start, current;
    };
    // Inside the table the current offset is the entry times the factor 2, as in 1.5 to 3, while
    // the start offset is the bare entry. An empty table gives 0 for both.
    const Case cases[] = {
        {{}, 0, 0, 0},           {{}, 3, 0, 0},
        {{1.5f, -2}, 0, 1.5f, 3}, {{1.5f, -2}, 1, -2, -4},
        {{1.5f, -2}, 2, -2, -2},  {{1.5f, -2}, 9, -2, -2},  // past the end: the last entry, without the factor
    };
    for (const Case& c : cases) {
        track->lanes = c.lanes;
        car->index = c.index;
        EXPECT_FLOAT_EQ(car->GetStartLatteralOffset(), c.start) << c.lanes.size() << " lanes, index " << c.index;
        EXPECT_FLOAT_EQ(car->GetCurrentLateralOffset(), c.current) << c.lanes.size() << " lanes, index " << c.index;
    }
}

TEST(LateralOffsets, AFollowVolumeWithoutAPathLeavesTheCarToItself) {
    test::Runtime rt;
    KVD_CarController* car = MakeCar({0, 20, 0});
    car->isFollowingPath = true;
    car->isGrounded = true;
    // The car has no points here, so the call must end path following by itself.
    car->FollowPath();
    EXPECT_FALSE(car->isFollowingPath);
    EXPECT_EQ(car->gravityTimeStep, KVD_CarController::standardGravityTimeStep);
}
