/*
 * Copies a template that carries a body, a collider and a joint, and checks the copies against the
 * originals. Each component converts to its settings struct, so one == compares a whole group of
 * values. The same == against a default-made struct first shows that the originals were really
 * changed.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

// A copy of a template takes every setting of each component: the settings travel as one struct, so the
// comparisons cover settings added later too. Each is set away from its default first.
TEST(ComponentCopy, BodiesCollidersAndJointsKeepEverySetting) {
    test::Runtime rt;
    // Lives outside the template, so the joint refers to something that is not copied with it.
    auto* anchorBody = SceneObject::Create("anchor")->AddComponent<Rigidbody>();
    auto* tpl = Templates::Create("part");
    auto* body = tpl->AddComponent<Rigidbody>();
    body->SetMass(3);
    body->SetDrag(0.5f);
    body->SetAngularDrag(1);
    body->SetMaxAngularVelocity(20);
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    body->SetConstraints(RigidbodyConstraints::FreezePositionY);
    body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    body->SetCenterOfMass({0, -1, 0});
    // Guards the test itself: if the original still had default settings, a copy that lost
    // everything would compare equal. One changed value is enough to pass here, so a new setting
    // needs its own line above.
    ASSERT_FALSE(static_cast<const RigidbodySettings&>(*body) == RigidbodySettings{});
    auto* box = tpl->AddComponent<BoxCollider>();
    box->SetSharedMaterial(std::make_shared<PhysicMaterial>("Rubber"));
    box->SetIsTrigger(true);
    // A disabled component must still turn up on the copy, with its disabled state kept.
    box->SetEnabled(false);
    box->SetSize({2, 3, 4});
    ASSERT_FALSE(static_cast<const ColliderSettings&>(*box) == ColliderSettings{});
    auto* joint = tpl->AddComponent<HingeJoint>();
    joint->SetConnectedBody(anchorBody);
    joint->SetAnchor({1, 0, 0});
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor({0, 2, 0});
    joint->SetAxis({0, 1, 0});
    joint->SetEnableCollision(true);
    joint->SetUseMotor(true);
    ASSERT_FALSE(static_cast<const JointSettings&>(*joint) == JointSettings{});

    auto* copy = Instantiate(*tpl);
    ASSERT_NE(copy, nullptr);
    auto* copiedBody = copy->GetComponent<Rigidbody>();
    auto* copiedBox = copy->GetComponent<BoxCollider>();
    auto* copiedJoint = copy->GetComponent<HingeJoint>();
    // Stops the test here if a component is missing, since the pointers are dereferenced below.
    ASSERT_TRUE(copiedBody && copiedBox && copiedJoint);
    EXPECT_TRUE(static_cast<const RigidbodySettings&>(*copiedBody) == static_cast<const RigidbodySettings&>(*body));
    EXPECT_TRUE(static_cast<const ColliderSettings&>(*copiedBox) == static_cast<const ColliderSettings&>(*box));
    EXPECT_EQ(copiedBox->size(), Vector3(2, 3, 4));
    EXPECT_TRUE(static_cast<const JointSettings&>(*copiedJoint) == static_cast<const JointSettings&>(*joint));
    // The copy must point at the very same anchor body; a null link or a second anchor would fail.
    EXPECT_EQ(copiedJoint->connectedBody(), anchorBody);
    EXPECT_TRUE(copiedJoint->useMotor());
}
