/*
 * Checks the steering of the free-mode bots and the behaviour of breakable props, calling their
 * methods directly instead of waiting for real physics contacts. The sensor gets its rays from a
 * fake whose answer each test sets, then runs pick, cast and steer in that order, and the
 * resulting angle is compared. The prop tests hand made-up collisions to the obstacle or the
 * destructible and look at the score event, the mesh or whether the object still exists. Event
 * listeners are static, so the prop fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/free/FreeProps.hpp"
#include "game/modes/free/Sensor.hpp"
#include "game/modes/free/VehicleBotController.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TestTruck.hpp"

using namespace eng;

namespace {

// Answers rays by a rule of the test; no sweep hits.
class FakeQueries : public SensorQueries {
public:
    // By default every ray misses, so a test that sets no rule gets open ground.
    std::function<bool(Vector3, Vector3, float, RaycastHit&)> ray = [](Vector3, Vector3, float, RaycastHit&) { return false; };
    bool Raycast(Vector3 o, Vector3 d, float l, RaycastHit& h) override { return ray(o, d, l, h); }
    std::vector<RaycastHit> SphereCastAll(Vector3, float, Vector3) override { return {}; }
};

struct Bots : ::testing::Test {
    test::Runtime rt;
    Sensor* sensor = nullptr;
    FakeQueries q;
    Transform* player = nullptr;
    Collider* wall = nullptr;
    void SetUp() override {
        // A fixed seed makes any random choice come out the same on each run.
        Random::InitState(7);
        auto* o = SceneObject::Create("Bot");
        sensor = o->AddComponent<Sensor>();
        sensor->queries = &q;
        player = &SceneObject::Create("Player")->transform();
        player->SetPosition({10, 0, 10});
        sensor->SetTarget(player);
        auto* w = SceneObject::Create("Wall");
        wall = w->AddComponent<BoxCollider>();
    }
    // The order is that of the data: the target must be picked and the rays cast before Steer can
    // turn them into an angle.
    void Step() {
        sensor->PickTarget(q);
        sensor->CastRays(q);
        sensor->Steer();
    }
    // A hit on the wall for rays from the given side (x of the origin: >0 right, <0 left, 0 centre).
    void HitFrom(int side, const char* tag, Vector3 normal = {-1, 0, 0}) {
        wall->sceneObject().tag = tag;
        // Side and normal are captured by value because the rule is called long after HitFrom has
        // returned.
        q.ray = [this, side, normal](Vector3 o, Vector3, float, RaycastHit& h) {
            // World x can stand for the side because the bot is at the origin and unturned.
            // Origins within half a metre of the middle count as the centre ray.
            int s = o.x > 0.5f ? 1 : (o.x < -0.5f ? -1 : 0);
            if (s != side) return false;
            h.collider = wall;
            h.point = o + Vector3(0, 0, 3);
            h.normal = normal;
            return true;
        };
    }
};

TEST_F(Bots, WithNothingAheadTheBotSteersForThePlayer) {
    Step();
    EXPECT_FALSE(sensor->avoiding);
    // The player is at (10, 0, 10), so the sideways part of the unit direction is 10 / 14.14 =
    // 0.707, and times the full lock of 35 that gives about 24.7 degrees.
    float expected = 10 / std::sqrt(200.f) * 35;
    EXPECT_NEAR(sensor->targetSteerAngle, expected, 1e-3f);
    EXPECT_EQ(sensor->throttleMultiplier, 1);
}

TEST_F(Bots, AnObstacleWallOnTheRightAddsNothingFromTheSideRay) {
    HitFrom(1, "Obstacle");
    Step();
    EXPECT_FALSE(sensor->avoiding);  // the side ray's hit does not count, and the centre ray sees nothing
    // The same hit with another tag now counts, and a wall on the right means full lock to the
    // left, -35.
    HitFrom(1, "Untagged");
    Step();
    EXPECT_TRUE(sensor->avoiding);
    EXPECT_NEAR(sensor->targetSteerAngle, -35, 1e-3f);
}

TEST_F(Bots, HitsOnBothSidesLeaveTheLastRayToPickBySurface) {
    wall->sceneObject().tag = "Untagged";
    // With a hit on each side the sides cannot decide, so the surface normal does: a wall facing
    // -x sends the bot to -35, one facing +x to +35.
    for (float nx : {-1.f, 1.f}) {
        q.ray = [this, nx](Vector3 o, Vector3, float, RaycastHit& h) {
            if (std::abs(o.x) < 0.5f) return false;  // the centre ray is clear
            h.collider = wall;
            h.point = o + Vector3(0, 0, 3);
            h.normal = {nx, 0, 0};
            return true;
        };
        Step();
        EXPECT_TRUE(sensor->avoiding);
        EXPECT_NEAR(sensor->targetSteerAngle, nx < 0 ? -35.f : 35.f, 1e-3f);
    }
}

TEST_F(Bots, InitFeedsNothingChaseFeedsTheSensor) {
    TruckVehicle* truck = test::MakeTruck({0, 1.2f, 0}, [](SceneObject& o) { o.AddComponent<Sensor>(); });
    test::TruckGround();
    auto* bot = truck->sceneObject().AddComponent<VehicleBotController>();
    bot->Init();
    // A marker value: after StartEngine the throttle must read 0.5 from the sensor, so neither
    // this 0.3 nor an untouched default can pass.
    truck->input->throttle = 0.3f;
    rt.Step();
    EXPECT_TRUE(truck->input->automaticInput);
    bot->sensor->SetTarget(player);
    bot->StartEngine();
    EXPECT_FALSE(truck->input->automaticInput);
    // The sensor's results are set by hand and FixedUpdate is called directly, so the expected
    // input does not depend on rays. Steering is the angle as a share of the truck's full lock, 16
    // / maxSteerAngle.
    bot->sensor->targetSteerAngle = 16;
    bot->sensor->throttleMultiplier = 0.5f;
    bot->FixedUpdate();
    EXPECT_EQ(truck->input->throttle, 0.5f);
    EXPECT_NEAR(truck->input->steering, 16 / truck->maxSteerAngle, 1e-5f);
    EXPECT_TRUE(rt.logs().Contains("Enter Chasing"));
}

// --- props ---------------------------------------------------------------------------------------

struct Props : ::testing::Test {
    test::Runtime rt;
    DeformMeshController* obstacle = nullptr;
    SceneObject* player = nullptr;
    SceneObject* bot = nullptr;
    int hits = 0;
    void SetUp() override {
        // The reset must come before Add: SetUp is also called again inside a test, and a listener
        // left from the earlier call would count each hit twice.
        TrackLevelGlobalEvent::ResetStatics();
        TrackLevelGlobalEvent::OnHitObstacles.Add([this] { ++hits; });
        auto* o = SceneObject::Create("Obstacle");
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}});
        o->AddComponent<MeshFilter>()->sharedMesh = mesh;
        obstacle = o->AddComponent<DeformMeshController>();
        player = SceneObject::Create("Player");
        player->tag = "Vehicle";
        // The bot has the same tag as the player, so only its VehicleBotController component tells
        // the two apart.
        bot = SceneObject::Create("Bot");
        bot->tag = "Vehicle";
        bot->AddComponent<VehicleBotController>();
    }
    void TearDown() override { TrackLevelGlobalEvent::ResetStatics(); }
    // The contact is default-made and acts at the origin, right on the mesh's first vertex.
    void Touch(SceneObject* by) {
        Collision c;
        c.sceneObject = by;
        c.contacts.push_back({});
        obstacle->OnCollisionEnter(c);
    }
};

TEST_F(Props, ObstaclesScoreTheirFirstTouchOnlyWithSoundAndByThePlayer) {
    // The sound itself is null: what matters to the score is that the list has an entry, not that
    // it can be played.
    static AudioClip* const kSound = nullptr;
    // With sounds, two touches by the player score once. If the bot is first, it uses up the
    // obstacle's one scoring touch and the player gets nothing. Without sounds nothing scores.
    struct Case {
        bool sounds;
        bool botFirst;
        int hits;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (auto c : cases) {
        // Builds a fresh obstacle for each case, since the one before has already spent its first
        // touch.
        SetUp();
        hits = 0;
        if (c.sounds) obstacle->BreakingSounds = {kSound};
        rt.Step();
        if (c.botFirst) Touch(bot);
        Touch(player);
        Touch(player);
        EXPECT_EQ(hits, c.hits) << c.sounds << c.botFirst;
    }
}

TEST_F(Props, DentsFallOffWithDistanceAndGatherInOneMesh) {
    rt.Step();
    auto* filter = obstacle->GetComponent<MeshFilter>();
    // Taken after the first step and before any touch, as the mesh that all later dents have to
    // land in.
    auto working = filter->sharedMesh;
    Touch(player);
    const auto& v = filter->sharedMesh->vertices();
    // The vertices lie 0, 0.5 and 1 from the contact. The first sinks by the full 0.5, the second
    // by 0.5 x e^-0.5 = 0.3033, and the third is out of reach and stays put.
    EXPECT_NEAR(v[0].y, -0.5f, 1e-4f);
    EXPECT_NEAR(v[1].y, -0.3033f, 1e-4f);
    EXPECT_NEAR(v[2].y, 0, 1e-6f);
    Touch(player);
    // The first dent moved the vertex half a metre away from the contact: the second takes less.
    EXPECT_NEAR(filter->sharedMesh->vertices()[0].y, -0.5f - 0.3033f, 1e-4f);
    for (int i = 0; i < 100; ++i) Touch(player);
    EXPECT_EQ(filter->sharedMesh, working);
    EXPECT_EQ(working.use_count(), 3);  // the filter, the controller and this test: no copy per dent
}

TEST_F(Props, DestructibleBreaksOnlyForTheBumperAndProjectilesGo) {
    auto* prop = SceneObject::Create("Prop");
    auto* part = SceneObject::Create("Breakable", &prop->transform());
    auto* d = part->AddComponent<Destructible>();
    auto* broken = SceneObject::Create("Broken");
    broken->SetActive(false);
    d->DestroyedPrefab = broken;
    rt.Step();
    auto* hitter = SceneObject::Create("Bumper");
    auto* box = hitter->AddComponent<BoxCollider>();
    // A raw pointer could not show that the object is gone; the Ref reads as null once it has been
    // destroyed.
    Ref<SceneObject> kept(part);
    // The tag is compared with its case, so "Collider" does not break the prop. The matching tag
    // has to be last, because the component is destroyed with it.
    for (const char* tag : {"Collider", "Vehicle", "collider"}) {
        hitter->tag = tag;
        Collision c;
        c.collider = box;
        d->OnCollisionEnter(c);
        rt.Step();
        EXPECT_EQ(kept.Get() != nullptr, std::string(tag) != "collider") << tag;
    }
    EXPECT_EQ(FindObjectsOfType<Destructible>().size(), 0u);
    auto* shell = SceneObject::Create("Shell");
    Ref<SceneObject> gone(shell);
    shell->AddComponent<Projectile>();
    // At 0.02 s a step, 249 steps are 4.98 s and two more make 5.02 s, which brackets a life of
    // five seconds.
    rt.Steps(249);
    EXPECT_TRUE(gone.Get());
    rt.Steps(2);
    EXPECT_FALSE(gone.Get());
}

}  // namespace
