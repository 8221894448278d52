/*
 * Runs small rigid-body scenes and checks both the contact messages and the filters that decide
 * which pairs collide. A scene is stepped a fixed number of times or until a message arrives, then
 * judged by where the bodies ended up or by what a PhysicsLog recorded. The log is a component on
 * the object under test and is added before the first step, or early contacts would be missed.
 * Entries are counted by kind of message and, where given, by the name of the other object.
 */
#include <gtest/gtest.h>

#include "engine/core/LayerMask.hpp"
#include "engine/physics/Physics.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

// Two boxes gliding at each other along x without gravity.
struct HeadOn {
    Rigidbody* left;
    Rigidbody* right;
    test::PhysicsLog* leftLog;
    test::PhysicsLog* rightLog;
};
HeadOn MakeHeadOn(float leftSpeed, float rightSpeed, float gap = 2.f) {
    HeadOn h;
    // The centres start at -gap and gap, so the faces of the unit boxes are 2 * gap - 1 apart, 3
    // by default.
    h.left = test::DynamicBox("Left", Vector3(-gap, 0, 0), Vector3(1), 2.f);
    h.right = test::DynamicBox("Right", Vector3(gap, 0, 0), Vector3(1), 2.f);
    for (Rigidbody* rb : {h.left, h.right}) rb->SetUseGravity(false);
    h.left->SetVelocity(Vector3(leftSpeed, 0, 0));
    // Both speeds are given as positive towards the middle, hence the minus for the box on the
    // right.
    h.right->SetVelocity(Vector3(-rightSpeed, 0, 0));
    h.leftLog = h.left->sceneObject().AddComponent<test::PhysicsLog>();
    h.rightLog = h.right->sceneObject().AddComponent<test::PhysicsLog>();
    return h;
}

struct HitCase {
    float leftSpeed, rightSpeed;
};
class HeadOnTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HeadOnTest, EnterCarriesRelativeVelocityAndNormalsForBothSides) {
    test::Runtime rt;
    HeadOn h = MakeHeadOn(GetParam().leftSpeed, GetParam().rightSpeed);
    ASSERT_TRUE(rt.StepUntil([&] { return h.leftLog->Count("CollisionEnter") > 0; }, 3));
    const Collision& onLeft = h.leftLog->First("CollisionEnter")->collision;
    const Collision& onRight = h.rightLog->First("CollisionEnter")->collision;
    float closing = GetParam().leftSpeed + GetParam().rightSpeed;
    // Other's velocity minus own, before the hit was solved.
    EXPECT_NEAR(onLeft.relativeVelocity.x, -closing, 1e-3f);
    EXPECT_NEAR(onRight.relativeVelocity.x, closing, 1e-3f);
    EXPECT_EQ(onLeft.collider.Get(), h.right->GetComponent<Collider>());
    EXPECT_EQ(onLeft.rigidbody.Get(), h.right);
    EXPECT_EQ(onLeft.sceneObject.Get(), &h.right->sceneObject());
    ASSERT_GT(onLeft.contactCount(), 0);
    for (auto& c : onLeft.contacts) {
        EXPECT_NEAR(c.normal.x, -1.f, 1e-3f);  // away from the other side
        EXPECT_EQ(c.thisCollider.Get(), h.left->GetComponent<Collider>());
        // A separation above zero is a gap: a contact may be reported just before the faces meet,
        // here by up to 0.011.
        EXPECT_LE(c.separation, 0.011f);
        EXPECT_GT(c.point.x, h.left->transform().position().x);
        EXPECT_LT(c.point.x, h.right->transform().position().x);
    }
    EXPECT_NEAR(onRight.GetContact(0).normal.x, 1.f, 1e-3f);
    // Equal masses: the impulse stops the approach of each (no bounce) - m * closing / 2.
    EXPECT_NEAR(onLeft.impulse.x, -2.f * closing / 2.f, 0.1f * closing);
    // For a closing speed of 10 the impulse is 2 * 10 / 2 = 10, give or take 1.
    EXPECT_NEAR(onRight.impulse.x, 2.f * closing / 2.f, 0.1f * closing);
}

// The first two cases both close at 10 and differ only in who moves, so they must give the same
// relative velocity and impulse.
INSTANTIATE_TEST_SUITE_P(Speeds, HeadOnTest, ::testing::Values(HitCase{5, 5}, HitCase{10, 0}, HitCase{2, 6}));

TEST(ContactTest, StayWhileTouchingThenExitOnce) {
    test::Runtime rt;
    test::Floor();
    // The underside starts at 0.1, so the box drops a short way and has most of the 20 steps left
    // to rest on the floor.
    Rigidbody* box = test::DynamicBox("Box", Vector3(0, 0.6f, 0), Vector3(1));
    auto* log = box->sceneObject().AddComponent<test::PhysicsLog>();
    rt.Steps(20);
    EXPECT_EQ(log->Count("CollisionEnter", "Floor"), 1);
    EXPECT_GT(log->Count("CollisionStay", "Floor"), 10);
    // VelocityChange sets the speed regardless of mass. At 8 m/s the box is still rising after ten
    // steps, so it can't land again before the exit is counted.
    box->AddForce(Vector3(0, 8, 0), ForceMode::VelocityChange);
    rt.Steps(10);
    EXPECT_EQ(log->Count("CollisionExit", "Floor"), 1);
}

TEST(ContactTest, ChildColliderMessagesGoToItsObjectAndTheBodys) {
    test::Runtime rt;
    test::Floor();
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetPosition(Vector3(0, 1, 0));
    auto* carLog = car->AddComponent<test::PhysicsLog>();
    SceneObject* bumper = SceneObject::Create("Bumper", &car->transform());
    bumper->AddComponent<BoxCollider>();
    auto* bumperLog = bumper->AddComponent<test::PhysicsLog>();
    // The body is added last and the only collider sits on the child, so the body has to take in a
    // collider that already exists below it.
    car->AddComponent<Rigidbody>();
    rt.Steps(40);
    EXPECT_EQ(carLog->Count("CollisionEnter", "Floor"), 1);
    EXPECT_EQ(bumperLog->Count("CollisionEnter", "Floor"), 1);
}

TEST(ContactTest, LayerMatrixAndIgnoredPairsLetBodiesPass) {
    test::Runtime rt;
    const int ghost = 9;
    LayerMask::SetLayerName(ghost, "Ghost");
    // Mode 0 is the control, where the box lands. Mode 1 ignores the pair by layer and mode 2 by
    // collider, and in both the box must fall through. Each round builds its scene in a Runtime of
    // its own.
    for (int mode = 0; mode < 3; ++mode) {
        test::Runtime inner;
        SceneObject* floor = test::Floor();
        Rigidbody* box = test::DynamicBox("Box", Vector3(0, 1, 0), Vector3(1));
        if (mode == 1) {
            box->sceneObject().layer = ghost;
            Physics::IgnoreLayerCollision(0, ghost);
            // Asked with the layers swapped, since the ignore holds for the pair in either order.
            EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ghost, 0));
        } else if (mode == 2) {
            Physics::IgnoreCollision(*floor->GetComponent<Collider>(), *box->GetComponent<Collider>());
            EXPECT_TRUE(Physics::GetIgnoreCollision(*box->GetComponent<Collider>(), *floor->GetComponent<Collider>()));
        }
        // Fifty steps are one second of fall, about 4.9 m, which takes an unstopped box from 1 to
        // roughly -3.9.
        inner.Steps(50);
        float y = box->transform().position().y;
        if (mode == 0) EXPECT_NEAR(y, 0.5f, 0.05f);
        else EXPECT_LT(y, -2.f) << "mode " << mode;
    }
    // Undoing the ignore lets them meet again.
    test::Runtime again;
    SceneObject* floor = test::Floor();
    Rigidbody* box = test::DynamicBox("Box", Vector3(0, 1, 0), Vector3(1));
    Collider& a = *floor->GetComponent<Collider>();
    Collider& b = *box->GetComponent<Collider>();
    Physics::IgnoreCollision(a, b);
    again.Steps(5);
    Physics::IgnoreCollision(a, b, false);
    // Back at its start and at rest, so the landing depends on the ignore being lifted and not on
    // speed gained in the five steps.
    box->transform().SetPosition(Vector3(0, 1, 0));
    box->SetVelocity(Vector3(0.f));
    again.Steps(50);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

TEST(ContactTest, KinematicPlatformCarriesAndPushesBodies) {
    test::Runtime rt;
    Rigidbody* pusher = test::DynamicBox("Pusher", Vector3(-2, 0.5f, 0), Vector3(1));
    // Kinematic bodies go where MovePosition sends them, so the crate can't push back.
    pusher->SetIsKinematic(true);
    Rigidbody* crate = test::DynamicBox("Crate", Vector3(0, 0.5f, 0), Vector3(1));
    // This scene has no floor, so without gravity the crate keeps its height until it is pushed.
    crate->SetUseGravity(false);
    auto* log = crate->sceneObject().AddComponent<test::PhysicsLog>();
    // Thirty moves of 0.1 take the pusher from -2 to 1. The faces meet after ten of them, with the
    // pusher at -1, and the crate is driven ahead from there.
    for (int i = 0; i < 30; ++i) {
        pusher->MovePosition(pusher->position() + Vector3(0.1f, 0, 0));
        rt.Step();
    }
    EXPECT_GT(crate->transform().position().x, 0.5f);
    // Steady pushing must count as one lasting contact, not as a new one each step.
    EXPECT_EQ(log->Count("CollisionEnter", "Pusher"), 1);
}

}  // namespace
}  // namespace eng
