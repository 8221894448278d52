/*
 * Fires rays, sphere casts and overlap checks at small static scenes and compares the colliders
 * found with hand-computed distances. Many tests share a lane of three boxes along x that differ
 * in layer and trigger flag, so a mask or trigger setting decides which is seen. Until the final
 * sub-mesh test nothing is stepped: queries must see colliders, poses and switches as soon as they
 * are set. Later tests cover child colliders, meshes, and queries on one collider.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/LayerMask.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsMesh.hpp"
#include "engine/render/Mesh.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

constexpr int kIgnoreRaycast = 2;
constexpr int kTrack = 8;

// Along +x from the origin: a trigger at 3, a wall on "Ignore Raycast" at 5, a wall on "Track" at 7.
struct Lane {
    SceneObject* trigger;
    SceneObject* hidden;
    SceneObject* wall;
};
// The boxes are 1 wide, so a ray from the origin meets their faces at 2.5, 4.5 and 6.5. Changing a
// position or size here shifts the distances expected by several tests.
Lane MakeLane() {
    LayerMask::SetLayerName(kTrack, "Track");
    Lane l;
    l.trigger = test::StaticBox("Trigger", Vector3(3, 0, 0), Vector3(1));
    l.trigger->GetComponent<Collider>()->SetIsTrigger(true);
    l.hidden = test::StaticBox("Hidden", Vector3(5, 0, 0), Vector3(1));
    l.hidden->layer = kIgnoreRaycast;
    l.wall = test::StaticBox("Wall", Vector3(7, 0, 0), Vector3(1));
    l.wall->layer = kTrack;
    return l;
}

// The global trigger flag counts just for UseGlobal; Ignore and Collide override it.
struct RayCase {
    const char* name;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expected;  // nearest hit, or "" for none
    float distance;
};
class RaycastFilterTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastFilterTest, MaskAndTriggerInteractionChooseTheHit) {
    test::Runtime rt;
    MakeLane();
    const RayCase& c = GetParam();
    // Set by every row before its query, so no row depends on the runtime's default.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    bool any = Physics::Raycast(Vector3(0), Vector3(1, 0, 0), hit, 100.f, c.mask, c.triggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(any);
        return;
    }
    // An assert, because the lines below follow hit.collider.
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.collider->sceneObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    // The ray starts at the origin and runs along x, so distance and x are the same number.
    EXPECT_NEAR(hit.point.x, c.distance, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
    // These boxes have no Rigidbody, so the hit names the collider's own transform; with a body it
    // names the body's.
    EXPECT_EQ(hit.transform.Get(), &hit.collider->transform());
}

// The last argument turns each row's name into the test name, for which gtest accepts letters,
// digits and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastFilterTest,
    ::testing::Values(
        RayCase{"DefaultHitsTriggers", LayerMask::DefaultRaycastLayers(), QueryTriggerInteraction::UseGlobal, true, "Trigger", 2.5f},
        RayCase{"GlobalOffSkipsTriggers", LayerMask::DefaultRaycastLayers(), QueryTriggerInteraction::UseGlobal, false, "Wall", 6.5f},
        RayCase{"IgnoreSkipsTriggers", LayerMask::DefaultRaycastLayers(), QueryTriggerInteraction::Ignore, true, "Wall", 6.5f},
        RayCase{"CollideOverridesGlobal", LayerMask::DefaultRaycastLayers(), QueryTriggerInteraction::Collide, false, "Trigger", 2.5f},
        RayCase{"AllLayersSeeIgnoreRaycast", 0xFFFFFFFFu, QueryTriggerInteraction::Ignore, true, "Hidden", 4.5f},
        RayCase{"TrackOnly", 1u << kTrack, QueryTriggerInteraction::Collide, true, "Wall", 6.5f},
        RayCase{"EmptyMask", 0u, QueryTriggerInteraction::Collide, true, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueryTest, DistanceLimitsAndLinecast) {
    test::Runtime rt;
    MakeLane();
    // The trigger's face is at 2.5, so 2.4 falls short and 2.6 reaches it.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(1, 0, 0), 2.4f));
    EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(1, 0, 0), 2.6f));
    // A zero direction must give no hit rather than an error or a NaN distance.
    EXPECT_FALSE(Physics::Raycast(Vector3(0), Vector3(0.f), 10.f));
    RaycastHit hit;
    // The trigger is skipped by the Ignore setting and the hidden box by the mask, which leaves
    // the wall.
    EXPECT_TRUE(Physics::Linecast(Vector3(0), Vector3(10, 0, 0), hit, LayerMask::DefaultRaycastLayers(),
                                  QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->sceneObject().name, "Wall");
    EXPECT_FALSE(Physics::Linecast(Vector3(0), Vector3(2, 0, 0)));
}

TEST(QueryTest, RaycastAllReturnsOneHitPerColliderNearestFirst) {
    test::Runtime rt;
    MakeLane();
    // Cast from the far end, so the nearest-first order is the reverse of creation order and
    // cannot come from it by chance. The far faces lie at 2.5, 4.5 and 6.5 from x = 10.
    auto hits = Physics::RaycastAll(Vector3(10, 0, 0), Vector3(-1, 0, 0), 100.f, 0xFFFFFFFFu);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->sceneObject().name, "Wall");
    EXPECT_EQ(hits[1].collider->sceneObject().name, "Hidden");
    EXPECT_EQ(hits[2].collider->sceneObject().name, "Trigger");
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; }));
}

TEST(QueryTest, HitsOnABodyNameTheBodyAndTheChildCollider) {
    test::Runtime rt;
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetPosition(Vector3(0, 0, 5));
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // The children have colliders but no body, so they belong to the car's body.
    SceneObject* roof = SceneObject::Create("Roof", &car->transform());
    roof->transform().SetLocalPosition(Vector3(0, 1, 0));
    roof->AddComponent<BoxCollider>();
    SceneObject* chassis = SceneObject::Create("Chassis", &car->transform());
    chassis->AddComponent<BoxCollider>()->SetSize(Vector3(2, 0.5f, 1));
    RaycastHit hit;
    // At height 1 the ray passes over the chassis, whose top is at 0.25, and meets the roof, which
    // spans 0.5 to 1.5.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Roof");
    EXPECT_EQ(hit.rigidbody.Get(), rb);
    // The collider names the child that was struck, while transform and rigidbody name the car.
    EXPECT_EQ(hit.transform.Get(), &car->transform());
    // At height 0 the ray runs below the roof. The chassis reaches x = 1 and its front face is at
    // 5 - 0.5 = 4.5.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.8f, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Chassis");
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
}

TEST(QueryTest, SphereCastAllIsOrderedByDistance) {
    test::Runtime rt;
    // Posts at shuffled distances, some off the centre line but within the sphere's reach.
    const float xs[] = {9, 3, 6, 12};
    // The farthest offset, 0.7, less half a post, 0.25, leaves 0.45, within the 0.6 radius. The
    // box beside the lane is 2.75 away.
    const float zs[] = {0.4f, -0.6f, 0.f, 0.7f};
    for (int i = 0; i < 4; ++i)
        test::StaticBox("Post" + std::to_string(static_cast<int>(xs[i])), Vector3(xs[i], 0, zs[i]), Vector3(0.5f));
    test::StaticBox("Beside", Vector3(6, 0, 3), Vector3(0.5f));  // out of reach
    test::StaticBox("Start", Vector3(0, 0, 0), Vector3(0.5f));   // touched at the start
    auto hits = Physics::SphereCastAll(Vector3(0), 0.6f, Vector3(1, 0, 0), 20.f);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(hits[0].collider->sceneObject().name, "Start");
    // A collider touched at the start has no contact point along the path, so it reports distance
    // 0, a zero point and a normal against the cast.
    EXPECT_EQ(hits[0].distance, 0.f);
    EXPECT_EQ(hits[0].point, Vector3(0.f));
    EXPECT_NEAR(hits[0].normal.x, -1.f, 1e-5f);
    const char* order[] = {"Post3", "Post6", "Post9", "Post12"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hits[i + 1].collider->sceneObject().name, order[i]);
    for (size_t i = 2; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    // The post straight ahead at 6 is met when the sphere's front reaches its face.
    EXPECT_NEAR(hits[2].distance, 6 - 0.25f - 0.6f, 0.02f);

    RaycastHit first;
    // Unlike SphereCastAll, the single cast leaves out what it touches at the start and goes on to
    // Post3.
    ASSERT_TRUE(Physics::SphereCast(Vector3(0), 0.6f, Vector3(1, 0, 0), first, 20.f));
    EXPECT_EQ(first.collider->sceneObject().name, "Post3");
    // Post3 is met after roughly 2.26, beyond this length of 1.
    EXPECT_FALSE(Physics::SphereCast(Vector3(0), 0.6f, Vector3(1, 0, 0), first, 1.f));
}

TEST(QueryTest, OverlapAndCheckSphere) {
    test::Runtime rt;
    Lane l = MakeLane();
    // The sphere covers x from 2.8 to 5.2, so it reaches the trigger and the hidden box but not
    // the wall at 6.5.
    auto found = Physics::OverlapSphere(Vector3(4, 0, 0), 1.2f, 0xFFFFFFFFu);
    ASSERT_EQ(found.size(), 2u);
    std::vector<std::string> names{found[0]->sceneObject().name, found[1]->sceneObject().name};
    // Sorted first, so the test does not depend on the order in which overlaps come back.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Trigger"}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(4, 0, 0), 1.2f).size(), 1u);  // default mask
    // The wall's top is at 0.5. The sphere's bottom is at 1.2 - 0.8 = 0.4 here and at 0.6 on the
    // next line.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(7, 1.2f, 0), 0.8f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(7, 1.4f, 0), 0.8f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(3, 0, 0), 0.2f, LayerMask::DefaultRaycastLayers(),
                                      QueryTriggerInteraction::Ignore));
    // Disabling must take effect without a step.
    l.wall->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::CheckSphere(Vector3(7, 0, 0), 0.8f));
}

TEST(QueryTest, TriangleMeshGroundAndSingleColliderQueries) {
    test::Runtime rt;
    auto mesh = std::make_shared<PhysicsMesh>();
    mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Both triangles are wound so that the cross product of their edges points up, matching the
    // normal checked below.
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform().SetPosition(Vector3(0, -1, 0));
    auto* mc = ground->AddComponent<MeshCollider>();
    mc->SetSharedMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 5, 3), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, -1.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    Bounds b = mc->bounds();
    EXPECT_NEAR(b.Min().x, -10.f, 1e-3f);
    // Looser than the x check, so a flat mesh may have bounds with a little thickness.
    EXPECT_NEAR(b.Max().y, -1.f, 0.05f);

    SceneObject* pillar = SceneObject::Create("Pillar");
    pillar->transform().SetPosition(Vector3(5, 0, 0));
    auto* cap = pillar->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    // The height includes both round caps, so the capsule runs from y = -1.5 to 1.5.
    cap->SetHeight(3.f);
    Ray ray(Vector3(0, 0.5f, 0), Vector3(1, 0, 0));
    // Asks this collider alone. Its side is at 5 - 0.5 = 4.5, so the length of 4 below misses.
    ASSERT_TRUE(cap->Raycast(ray, hit, 10.f));
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    EXPECT_FALSE(cap->Raycast(ray, hit, 4.f));
    // The ray runs level 1.5 above the ground, and the capsule in its path does not count for the
    // mesh.
    EXPECT_FALSE(mc->Raycast(ray, hit, 10.f));
    Vector3 closest = cap->ClosestPoint(Vector3(5, 3, 0));
    EXPECT_NEAR(glm::length(closest - Vector3(5, 1.5f, 0)), 0.f, 1e-3f);
    EXPECT_EQ(cap->ClosestPoint(Vector3(5.1f, 0, 0)), Vector3(5.1f, 0, 0));  // inside
    SceneObject* crate = test::StaticBox("Crate", Vector3(0, 5, 0), Vector3(2));
    // The crate spans x -1 to 1 and y 4 to 6, so (3, 7, 0) clamps to the edge at (1, 6, 0).
    Vector3 onBox = crate->GetComponent<Collider>()->ClosestPoint(Vector3(3, 7, 0));
    EXPECT_NEAR(glm::length(onBox - Vector3(1, 6, 0)), 0.f, 1e-3f);
}

TEST(QueryTest, MeshWithoutGeometryWarnsAndCollidesWithNothing) {
    test::Runtime rt;
    SceneObject* ground = SceneObject::Create("Broken");
    // No mesh is assigned: the collider must stay out of queries and log a warning, not fail.
    ground->AddComponent<MeshCollider>();
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0)));
    EXPECT_TRUE(rt.logs().Contains("has no mesh", LogLevel::Warning));
}

}  // namespace
}  // namespace eng

namespace eng {

TEST(MeshColliderFromRenderMesh, TakesEverySubMesh) {
    test::Runtime rt;
    auto mesh = std::make_shared<Mesh>();
    // Two quads on the ground, one per sub-mesh: x in [0,1] and x in [2,3].
    mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {3, 0, 1}, {3, 0, 0}});
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    // Indices count from the start of the shared vertex array, so the second quad uses 4 to 7.
    mesh->SetTriangles({4, 5, 6, 4, 6, 7}, 1);
    auto collision = ToPhysicsMesh(*mesh);
    EXPECT_EQ(collision->vertices.size(), 8u);
    // Two quads of two triangles each make 12 indices; taking just the first sub-mesh would give
    // 6.
    EXPECT_EQ(collision->triangles.size(), 12u);
    auto* ground = SceneObject::Create("ground");
    ground->AddComponent<MeshCollider>()->SetSharedMesh(collision);
    rt.Step();
    for (float x : {0.5f, 2.5f}) EXPECT_TRUE(Physics::Raycast(Vector3(x, 1, 0.5f), Vec3::down, 2.f)) << x;
    // Falls through the gap between the quads, which shows that they were not joined into one
    // surface.
    EXPECT_FALSE(Physics::Raycast(Vector3(1.5f, 1, 0.5f), Vec3::down, 2.f));
}

}  // namespace eng
