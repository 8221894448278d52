/*
 * Builds small hierarchies of scene objects, moves, turns, scales or re-parents them, and compares
 * the resulting world and local poses with values worked out by hand. The tests that use scene
 * objects construct a test::Runtime first and create their objects after it. Reads matter as well
 * as writes: asking for a world pose fills a cache, so the order of reads and moves is part of
 * what is tested. The last two tests turn to tags, layer names and layer masks.
 */
#include <gtest/gtest.h>

#include "engine/core/LayerMask.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// Compares each component by absolute difference, because turning by sines and cosines leaves
// small rounding errors. EXPECT lets the other two components report even when one is wrong.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformHierarchy, WorldPoseComposesParents) {
    test::Runtime rt;
    auto* p = SceneObject::Create("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(Quat::Euler(0, 90, 0));
    p->transform().SetLocalScale({2, 2, 2});
    auto* c = SceneObject::Create("c", &p->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    // Local forward of a parent turned 90 degrees about y is world right; scale doubles it.
    ExpectNear(c->transform().position(), {12, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    ExpectNear(p->transform().InverseTransformPoint(c->transform().position()), {0, 0, 1});
    // The three transform kinds differ in what they apply: a point takes scale, rotation and
    // position, a direction takes rotation only and keeps length 1, and a vector takes rotation
    // and scale, hence 2 here.
    ExpectNear(p->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(p->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectNear(p->transform().TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(p->transform().InverseTransformVector({2, 0, 0}), {0, 0, 1});
    // Setting a world position solves for the local one: (10,5,0) less the parent's (10,0,0) is
    // (0,5,0), the turn about y leaves it alone, and dividing by scale 2 gives 2.5.
    c->transform().SetPosition({10, 5, 0});
    ExpectNear(c->transform().localPosition(), {0, 2.5f, 0});
}

// World poses are kept between reads: a move drops the cache of the moved transform and of what is
// below it, nothing else; a re-parented or newly made child reads its new place.
TEST(TransformHierarchy, MovedParentUpdatesOnlyItsSubtree) {
    test::Runtime rt;
    auto* root = SceneObject::Create("root");
    auto* p = SceneObject::Create("p", &root->transform());
    auto* c = SceneObject::Create("c", &p->transform());
    auto* g = SceneObject::Create("g", &c->transform());
    auto* s = SceneObject::Create("s", &root->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    g->transform().SetLocalPosition({1, 0, 0});
    s->transform().SetLocalPosition({0, 3, 0});
    // Reading the matrix fills each cache; without this pass the later checks for a dropped cache
    // would prove nothing.
    for (auto* o : {root, p, c, g, s}) o->transform().localToWorldMatrix();
    for (auto* o : {root, p, c, g, s}) EXPECT_TRUE(o->transform().worldPoseCached()) << o->name;

    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(Quat::Euler(0, 90, 0));
    EXPECT_TRUE(root->transform().worldPoseCached());
    EXPECT_TRUE(s->transform().worldPoseCached());
    // These must come before the pose reads below, which would fill the caches again.
    for (auto* o : {p, c, g}) EXPECT_FALSE(o->transform().worldPoseCached()) << o->name;
    // c lands at (11,0,0). The turn takes g's local right (1,0,0) to (0,0,-1), so g ends at
    // (11,0,-1).
    ExpectNear(g->transform().position(), {11, 0, -1});
    ExpectNear(Vector3(g->transform().localToWorldMatrix()[3]), {11, 0, -1});
    ExpectNear(g->transform().forward(), {1, 0, 0});
    ExpectNear(s->transform().position(), {0, 3, 0});

    // A scale on the middle reaches the grandchild's matrix and lossy scale.
    c->transform().SetLocalScale({2, 2, 2});
    EXPECT_FALSE(g->transform().worldPoseCached());
    ExpectNear(g->transform().lossyScale(), {2, 2, 2});
    // c's scale doubles g's offset from (0,0,-1) to (0,0,-2), while c itself stays at (11,0,0).
    ExpectNear(g->transform().position(), {11, 0, -2});

    // Moved under the sibling (keeping the world pose), then that sibling moves.
    g->transform().SetParent(&s->transform());
    ExpectNear(g->transform().position(), {11, 0, -2});
    s->transform().SetLocalPosition({0, 4, 0});
    // Under s at height 3, g kept its world pose with a local y of -3; raising s to 4 therefore
    // lifts g to 1.
    ExpectNear(g->transform().position(), {11, 1, -2});
    auto* n = SceneObject::Create("n", &g->transform());
    ExpectNear(n->transform().position(), {11, 1, -2});
    // With false the copy keeps p's local position (10,0,0) and reads it under s at (0,4,0).
    auto* copy = Instantiate(*p, &s->transform(), false);
    ExpectNear(copy->transform().position(), {10, 4, 0});
}

TEST(TransformHierarchy, FindChildAndSiblings) {
    test::Runtime rt;
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", &a->transform());
    auto* c = SceneObject::Create("c", &b->transform());
    SceneObject::Create("d", &a->transform());
    EXPECT_EQ(a->transform().Find("b/c"), &c->transform());
    EXPECT_EQ(a->transform().Find("b"), &b->transform());
    // Transform::Find follows a path from direct children, so the grandchild needs "b/c". The
    // static SceneObject::Find below does reach it by bare name.
    EXPECT_EQ(a->transform().Find("c"), nullptr);
    EXPECT_EQ(a->transform().Find("b/x"), nullptr);
    EXPECT_EQ(a->transform().childCount(), 2);
    EXPECT_EQ(a->transform().GetChild(1)->sceneObject().name, "d");
    EXPECT_EQ(a->transform().GetChild(5), nullptr);
    EXPECT_EQ(SceneObject::Find("a/b/c"), c);
    EXPECT_EQ(SceneObject::Find("c"), c);
    EXPECT_EQ(&c->transform().root(), &a->transform());
}

TEST(TransformHierarchy, SetParentKeepsOrDropsWorldPose) {
    test::Runtime rt;
    auto* p = SceneObject::Create("p");
    p->transform().SetPosition({5, 0, 0});
    auto* keep = SceneObject::Create("keep");
    keep->transform().SetPosition({1, 2, 3});
    // Keeping the world pose rewrites the local one: x becomes 1 - 5 = -4. With false, further
    // down, the local pose stays and the world x becomes 5 + 1 = 6.
    keep->transform().SetParent(&p->transform(), true);
    ExpectNear(keep->transform().position(), {1, 2, 3});
    ExpectNear(keep->transform().localPosition(), {-4, 2, 3});

    auto* drop = SceneObject::Create("drop");
    drop->transform().SetPosition({1, 2, 3});
    drop->transform().SetParent(&p->transform(), false);
    ExpectNear(drop->transform().localPosition(), {1, 2, 3});
    ExpectNear(drop->transform().position(), {6, 2, 3});

    // No cycles.
    p->transform().SetParent(&keep->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_TRUE(rt.logs().Contains("own descendant", LogLevel::Error));

    // Back to root: stays in its scene's roots.
    keep->transform().SetParent(nullptr);
    ExpectNear(keep->transform().position(), {1, 2, 3});
    EXPECT_EQ(SceneObject::Find("keep"), keep);
}

TEST(TransformHierarchy, ParentActivationReachesChildren) {
    test::Runtime rt;
    auto* p = SceneObject::Create("p");
    auto* c = SceneObject::Create("c");
    // c is never switched off itself. It is inactive only through p, so leaving p makes it active
    // again.
    p->SetActive(false);
    c->transform().SetParent(&p->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    c->transform().SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST(Layers, NamedLayersAndTags) {
    test::Runtime rt;
    auto* o = SceneObject::Create("o");
    o->tag = "Vehicle";
    o->layer = 8;
    EXPECT_TRUE(o->CompareTag("Vehicle"));
    EXPECT_EQ(SceneObject::FindWithTag("Vehicle"), o);
    EXPECT_EQ(SceneObject::FindAllWithTag("Vehicle").size(), 1u);
}

TEST(Layers, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    LayerMask::SetLayerName(20, "CarVolume");
    // A mask has one bit per layer index: Default is bit 0 and the layer just named is bit 20. The
    // name must be set before it is looked up.
    EXPECT_EQ(LayerMask::GetMask({"Default", "CarVolume"}), (1u << 0) | (1u << 20));
    // Layer 2, "Ignore Raycast", is left out of the default raycast mask.
    EXPECT_FALSE(LayerMask(LayerMask::DefaultRaycastLayers()).Contains(2));
    EXPECT_TRUE(LayerMask(LayerMask::DefaultRaycastLayers()).Contains(0));
}
