/*
 * Joins bodies to each other or to the world, steps the simulation and checks that poses, speeds
 * and collision messages stay within what the joint permits. Each scene makes its own test runtime
 * before its first object, then builds bodies with the shared scene helpers and adds joints as
 * components on them. A joint without a connected body holds its body to the world. One step is
 * 0.02 s, so 50 steps make one second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Joint.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The anchor is in the local space of `body`, and a null `to` ties the body to the world. The
// connected anchor is left unset, so the joint has to work it out from the pose the bodies have
// now; place them before linking.
ConfigurableJoint* Link(Rigidbody& body, Rigidbody* to, Vector3 anchor) {
    auto* j = body.sceneObject().AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(to);
    j->SetAnchor(anchor);
    j->SetAxis(Vector3(1, 0, 0));
    j->SetSecondaryAxis(Vector3(0, 1, 0));
    // Linear axes locked, angular ones limited like a ragdoll's.
    j->SetXMotion(ConfigurableJointMotion::Locked);
    j->SetYMotion(ConfigurableJointMotion::Locked);
    j->SetZMotion(ConfigurableJointMotion::Locked);
    j->SetAngularXMotion(ConfigurableJointMotion::Limited);
    j->SetAngularYMotion(ConfigurableJointMotion::Limited);
    j->SetAngularZMotion(ConfigurableJointMotion::Limited);
    // The x axis has separate low and high limits, while y and z take one value each.
    j->SetLowAngularXLimit({-40.f});
    j->SetHighAngularXLimit({40.f});
    j->SetAngularYLimit({30.f});
    j->SetAngularZLimit({30.f});
    return j;
}

TEST(JointTest, TenBodyChainUnderGravityStaysJoinedForTenSeconds) {
    test::Runtime rt;
    test::Floor();
    std::vector<Rigidbody*> links;
    std::vector<ConfigurableJoint*> joints;
    // Centres are 0.5 apart and boxes 0.45 long, so neighbours start with a 0.05 gap. The anchor
    // at -0.25 lies midway: for link 3 it is 1.5 - 0.25 = 1.25, which is also link 2's centre plus
    // 0.25.
    for (int i = 0; i < 10; ++i) {
        // A horizontal chain along x, hanging from the world at its first end.
        Rigidbody* rb = test::DynamicBox("Link" + std::to_string(i), Vector3(i * 0.5f, 8, 0), Vector3(0.45f, 0.2f, 0.2f), 2.f);
        joints.push_back(Link(*rb, i == 0 ? nullptr : links.back(), Vector3(-0.25f, 0, 0)));
        links.push_back(rb);
    }
    // This joint gets a stiff drive on top of its limits, so the gap check below covers a driven
    // joint inside the chain too.
    joints[3]->SetRotationDriveMode(RotationDriveMode::Slerp);
    joints[3]->SetSlerpDrive({1000.f, 100.f, 1e6f});
    // The maximum over every link and step, so a joint that parts briefly and closes again still
    // fails.
    float worstGap = 0;
    for (int step = 0; step < 500; ++step) {
        rt.Step();
        for (size_t i = 0; i < links.size(); ++i) {
            // Needed besides the gap check: comparisons with NaN are false, so std::max would keep
            // the old worstGap and hide a broken pose.
            ASSERT_TRUE(Finite(links[i]->transform().position())) << "link " << i << " step " << step;
            ASSERT_TRUE(Finite(links[i]->velocity()));
            // Both points are the same joint seen from its two sides: this link's left end and the
            // previous link's right end, or the fixed world point for link 0.
            Vector3 a = links[i]->transform().TransformPoint(Vector3(-0.25f, 0, 0));
            Vector3 b = i == 0 ? Vector3(-0.25f, 8, 0) : links[i - 1]->transform().TransformPoint(Vector3(0.25f, 0, 0));
            worstGap = std::max(worstGap, glm::length(a - b));
        }
    }
    EXPECT_LT(worstGap, 0.05f);
    // It swung down and came to hang.
    EXPECT_LT(links.back()->transform().position().y, 6.f);
    // Hanging straight down, the last centre is 9 * 0.5 + 0.25 = 4.75 below the anchor, at 3.25. A
    // link that came loose would end up on the floor, well under 2.5.
    EXPECT_GT(links.back()->transform().position().y, 2.5f);
    // Never set by the test: link 1's anchor is at world x 0.25, and link 0 sits at x 0, which
    // gives 0.25 in its space.
    EXPECT_NEAR(joints[1]->connectedAnchor().x, 0.25f, 1e-4f);
}

TEST(JointTest, FixedJointHoldsTheRelativePose) {
    test::Runtime rt;
    Rigidbody* a = test::DynamicBox("A", Vector3(0, 5, 0), Vector3(1));
    Rigidbody* b = test::DynamicBox("B", Vector3(1, 5, 0), Vector3(1));
    b->sceneObject().AddComponent<FixedJoint>()->SetConnectedBody(a);
    a->sceneObject().AddComponent<FixedJoint>();  // to the world
    // On a free 1 kg body this would mean 50 m/s, or some 50 m by the end of the run.
    b->AddForce(Vector3(0, 0, 50), ForceMode::Impulse);
    rt.Steps(50);
    EXPECT_NEAR(glm::length(a->transform().position() - Vector3(0, 5, 0)), 0.f, 0.02f);
    EXPECT_NEAR(glm::length(b->transform().position() - Vector3(1, 5, 0)), 0.f, 0.05f);
}

TEST(JointTest, HingeTurnsOnlyAboutItsAxisWithinLimits) {
    test::Runtime rt;
    Rigidbody* door = test::DynamicBox("Door", Vector3(0.5f, 1, 0), Vector3(1, 2, 0.1f), 5.f);
    door->SetUseGravity(false);
    auto* hinge = door->sceneObject().AddComponent<HingeJoint>();
    hinge->SetAnchor(Vector3(-0.5f, 0, 0));
    hinge->SetAxis(Vector3(0, 1, 0));
    hinge->SetUseLimits(true);
    hinge->SetLimits({-45.f, 45.f});
    // The push lands on the free edge, 1 m from the hinge line, and is strong enough to reach the
    // limit within a few steps.
    door->AddForceAtPosition(Vector3(0, 0, 20), Vector3(1, 1, 0), ForceMode::Impulse);
    rt.Steps(50);
    // The absolute value leaves open which direction counts as positive.
    EXPECT_NEAR(std::abs(hinge->angle()), 45.f, 3.f);
    EXPECT_NEAR(door->transform().position().y, 1.f, 0.01f);
    Vector3 hingePoint = door->transform().TransformPoint(Vector3(-0.5f, 0, 0));
    EXPECT_NEAR(glm::length(hingePoint - Vector3(0, 1, 0)), 0.f, 0.02f);
}

TEST(JointTest, SlerpDriveTurnsTheBodyTowardTheTargetRotation) {
    for (float spring : {50.f, 10000.f}) {
        test::Runtime rt;
        Rigidbody* arm = test::DynamicBox("Arm", Vector3(0, 5, 0), Vector3(1, 0.2f, 0.2f), 3.f);
        arm->SetUseGravity(false);
        auto* j = arm->sceneObject().AddComponent<ConfigurableJoint>();
        j->SetXMotion(ConfigurableJointMotion::Locked);
        j->SetYMotion(ConfigurableJointMotion::Locked);
        j->SetZMotion(ConfigurableJointMotion::Locked);
        j->SetRotationDriveMode(RotationDriveMode::Slerp);
        // The damper keeps a fixed ratio of 0.2 s to the spring, so the 3 s run is long enough for
        // both the weak and the stiff spring to settle.
        j->SetSlerpDrive({spring, spring * 0.2f, 1e9f});
        // The target is the inverse of the wanted turn away from rest: 60 degrees about the joint's z.
        j->SetTargetRotation(Quat::AngleAxis(-60.f, Vec3::forward));
        rt.Steps(150);
        float angle = Quat::Angle(arm->transform().rotation(), Quat::AngleAxis(60.f, Vec3::forward));
        EXPECT_LT(angle, 2.f) << "spring " << spring;
        EXPECT_TRUE(Finite(arm->angularVelocity()));
    }
}

TEST(JointTest, JointWaitsForItsBodiesAndLeavesWithThem) {
    test::Runtime rt;
    Rigidbody* a = test::DynamicBox("A", Vector3(0, 5, 0), Vector3(1));
    // Built by hand because DynamicBox would add the Rigidbody at once.
    SceneObject* bObj = SceneObject::Create("B");
    bObj->transform().SetPosition(Vector3(1, 5, 0));
    bObj->AddComponent<BoxCollider>();
    auto* joint = bObj->AddComponent<FixedJoint>();
    joint->SetConnectedBody(a);
    rt.Steps(2);  // no body on B yet: nothing to build
    EXPECT_TRUE(joint->native() != nullptr);
    bObj->AddComponent<Rigidbody>();
    a->sceneObject().AddComponent<FixedJoint>();
    rt.Steps(20);
    // B hangs on A and A on the world. In free fall B would have dropped about 0.8 m in these 20
    // steps.
    EXPECT_NEAR(bObj->transform().position().y, 5.f, 0.05f);
    a->sceneObject().SetActive(false);
    rt.Steps(40);  // B falls free
    EXPECT_LT(bObj->transform().position().y, 4.f);
}

TEST(JointTest, JoinedBodiesCollideOnlyWhenAllowedOrOnceTheJointIsGone) {
    for (bool enableCollision : {false, true}) {
        test::Runtime rt;
        Rigidbody* a = test::DynamicBox("A", Vector3(0, 5, 0), Vector3(1));
        a->SetIsKinematic(true);
        // Unit boxes 0.6 apart overlap by 0.4, so contact exists from the start unless the joint
        // suppresses it.
        Rigidbody* b = test::DynamicBox("B", Vector3(0.6f, 5, 0), Vector3(1));
        b->SetUseGravity(false);
        auto* log = b->sceneObject().AddComponent<test::PhysicsLog>();
        auto* joint = b->sceneObject().AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(a);
        joint->SetEnableCollision(enableCollision);
        rt.Steps(10);
        EXPECT_EQ(log->Count("CollisionEnter", "A") > 0, enableCollision) << "collision " << enableCollision;
        // Without the joint the two overlap as any two bodies do, though neither moved meanwhile.
        DestroyImmediate(joint);
        rt.Steps(10);
        // Enter and Stay are added because a contact that was already reported goes on as Stay,
        // while a suppressed one begins with Enter.
        EXPECT_GT(log->Count("CollisionEnter", "A") + log->Count("CollisionStay", "A"), 0)
            << "collision " << enableCollision;
    }
}

}  // namespace
}  // namespace eng
