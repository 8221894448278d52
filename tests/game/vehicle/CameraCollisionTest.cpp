/*
 * Checks how the camera pivot gives way to a wall and goes back afterwards. MakeRig builds the
 * pivot and the wall, and the tests call the trigger handlers and ExecuteOverlap by hand, so the
 * order of events is set by the test and not by real contacts. Enters and exits change the overlap
 * count; ExecuteOverlap turns that state into a position.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/vehicle/camera/CameraCollision.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// A rig root at the origin with its pivot 6 m behind, and a wall 3 m behind the root.
struct Rig {
    CameraCollision* anti;
    BoxCollider* wall;
};
Rig MakeRig() {
    auto* root = SceneObject::Create("rig");
    auto* pivot = SceneObject::Create("pivot");
    pivot->transform().SetParent(&root->transform(), false);
    Rig r{};
    r.anti = pivot->AddComponent<CameraCollision>();
    r.anti->offset = 0.5f;
    r.anti->SetLocalPositionAndRotation({0, 0, -6}, Quaternion(1, 0, 0, 0));
    auto* wall = SceneObject::Create("wall");
    wall->transform().SetPosition({0, 0, -3});
    r.wall = wall->AddComponent<BoxCollider>();
    r.wall->SetSize({10, 10, 0.2f});
    return r;
}
}  // namespace

TEST(CameraCollision, PivotStaysInFrontOfAnOverlappingWallAndReturnsAfterTheLastExit) {
    test::Runtime rt;
    auto r = MakeRig();
    rt.Step();
    r.anti->OnTriggerEnter(*r.wall);
    r.anti->OnTriggerEnter(*r.wall);  // the same collider twice counts once
    EXPECT_EQ(r.anti->isOverlap, 1);
    r.anti->ExecuteOverlap({0, 0, 0});
    // The wall's near face is at -3 + 0.2 / 2 = -2.9, and the offset of 0.5 puts the pivot at
    // -2.4.
    EXPECT_NEAR(r.anti->transform().position().z, -3 + 0.1f + 0.5f, 1e-3);
    r.anti->OnTriggerExit(*r.wall);
    EXPECT_EQ(r.anti->isOverlap, 0);
    EXPECT_TRUE(r.anti->triggerExit);
    // triggerExit is still up here; after this call the pivot is back at -6 and the flag is down.
    r.anti->ExecuteOverlap({0, 0, 0});
    EXPECT_NEAR(r.anti->transform().localPosition().z, -6, 1e-5);
    EXPECT_FALSE(r.anti->triggerExit);
}

TEST(CameraCollision, ResetInsideAWallKeepsTheAntiClipAndNeverCountsBelowZero) {
    test::Runtime rt;
    auto r = MakeRig();
    rt.Step();
    r.anti->OnTriggerEnter(*r.wall);
    r.anti->ResetState();  // a respawn while the pivot is inside the wall's trigger
    // A collider that stays inside raises no new enter event, so a count cleared here would leave
    // the pivot in the wall.
    EXPECT_EQ(r.anti->isOverlap, 1);
    r.anti->ExecuteOverlap({0, 0, 0});
    EXPECT_GT(r.anti->transform().position().z, -3);
    r.anti->OnTriggerExit(*r.wall);
    r.anti->OnTriggerExit(*r.wall);
    EXPECT_EQ(r.anti->isOverlap, 0);
}
