/*
 * Checks the two-bone limb solver, the transform constraint, and the driver that runs five
 * constraints on a humanoid skeleton. The solver tests pose a bare chain of three joints and call
 * the static functions directly. The driver tests run whole frames: the animation poses the bones
 * and may write the proxy's weights, the driver copies those weights to its constraints, and the
 * constraints then move the bones. That order matters, because an animation applied last would
 * overwrite the solved pose.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "game/character/IKDriver.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// Upper arm at the origin, forearm and hand 1 m apart each along `direction`.
struct Arm {
    Transform *root, *mid, *tip, *target;
    Transform* hint = nullptr;
    // The default arm is perfectly straight along x, which leaves the solver no bend plane to read
    // from the pose. Cases that need one pass an elbow a little off the line.
    explicit Arm(Vector3 elbow = {1, 0, 0}, Vector3 hand = {1, 0, 0}) {
        root = &SceneObject::Create("UpperArm")->transform();
        mid = &SceneObject::Create("LowerArm", root)->transform();
        tip = &SceneObject::Create("Hand", mid)->transform();
        target = &SceneObject::Create("Target")->transform();
        mid->SetLocalPosition(elbow);
        tip->SetLocalPosition(hand);
    }
    void Solve(Vector3 goal, Vector3* hintAt = nullptr) {
        target->SetPosition(goal);
        // Without a position no hint object is made, and the solver gets a null hint.
        if (hintAt) {
            hint = &SceneObject::Create("Hint")->transform();
            hint->SetPosition(*hintAt);
        }
        // The bone lengths are measured on the pose before the solve, so any offsets will do: {1,
        // 0, 0.2} gives sqrt(1.04), about 1.02 m.
        float l0 = glm::length(mid->position() - root->position());
        float l1 = glm::length(tip->position() - mid->position());
        IK::TwoBoneIKConstraint::SolveTwoBoneIK(*root, *mid, *tip, *target, hint, 1, 1, 1, l0, l1);
    }
};

TEST(TwoBoneIK, SolvesTheCasesOfTheLimb) {
    test::Runtime rt;
    {  // reachable: the hand lands on the target
        Arm arm({1, 0, 0.2f}, {1, 0, -0.2f});
        // The target is about 1.47 m from the shoulder, inside the 2.04 m that the two bones span.
        arm.Solve({1.2f, 0.8f, 0.3f});
        EXPECT_LT(glm::length(arm.tip->position() - Vector3(1.2f, 0.8f, 0.3f)), 1e-4f);
    }
    {  // out of reach: a straight arm pointing at the target
        Arm arm({1, 0, 0.2f}, {1, 0, -0.2f});
        // The shoulder sits at the origin, so the length of a position is also its distance from
        // the shoulder.
        float reach = glm::length(arm.mid->position()) + glm::length(arm.tip->position() - arm.mid->position());
        // About 5.1 m away against a reach of 2.04 m.
        arm.Solve({0, 5, 1});
        Vector3 tip = arm.tip->position();
        EXPECT_NEAR(glm::length(tip), reach, 1e-3f);
        EXPECT_GT(glm::dot(Vec3::Normalized(tip), Vec3::Normalized(Vector3(0, 5, 1))), 0.99999f);
        // The two bone lengths add up to the distance from shoulder to hand only when the elbow
        // lies on the line between them, so this shows that the arm is straight.
        EXPECT_NEAR(glm::length(arm.mid->position()) + glm::length(tip - arm.mid->position()), glm::length(tip), 1e-3f);
    }
    {  // in line, with a hint: the elbow bends toward the hint
        Arm arm;
        Vector3 hint(1, 0, 1);
        arm.Solve({1.5f, 0, 0}, &hint);
        EXPECT_LT(glm::length(arm.tip->position() - Vector3(1.5f, 0, 0)), 1e-4f);
        // With two 1 m bones and the hand at 1.5 m, the elbow sits at x = 0.75 and sqrt(1 - 0.75 *
        // 0.75) = 0.66 m off the line, so more than 0.5 along z means the bend goes almost wholly
        // toward the hint.
        EXPECT_GT(arm.mid->position().z, 0.5f);
        EXPECT_NEAR(arm.mid->position().y, 0, 1e-4f);
    }
    {  // in line, no hint: it bends about world up, staying level
        Arm arm;
        arm.Solve({1.5f, 0, 0});
        EXPECT_LT(glm::length(arm.tip->position() - Vector3(1.5f, 0, 0)), 1e-4f);
        EXPECT_NEAR(arm.mid->position().y, 0, 1e-4f);
        // Either side is accepted here, since nothing but the arm itself tells the solver which
        // way to bend.
        EXPECT_GT(std::abs(arm.mid->position().z), 0.5f);
    }
}

TEST(TwoBoneIK, FromToRotationTable) {
    struct Case {
        Vector3 from, to, axis;
        float angle;
    };
    // The inputs need not have unit length, as the rows with 2 and 3 show. Opposite vectors have
    // no unique axis, so the first two rows pin down which one is chosen.
    Case cases[] = {
        {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, 180},     // about cross(from, right)
        {{1, 0, 0}, {-2, 0, 0}, {0, 0, 1}, 180},     // cross(from, right) is zero: about cross(from, up)
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90},
        {{0, 0, 2}, {0, 0, 3}, {1, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        Quaternion q = IK::TwoBoneIKConstraint::FromToRotation(c.from, c.to);
        float angle;
        Vector3 axis;
        Quat::ToAngleAxis(q, angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        // A rotation by zero has no meaningful axis, so the last row checks the angle alone.
        if (c.angle > 0) {
            EXPECT_LT(glm::length(axis - c.axis), 1e-4f) << axis.x << " " << axis.y << " " << axis.z;
            EXPECT_LT(glm::length(q * Vec3::Normalized(c.from) - Vec3::Normalized(c.to)), 1e-4f);
        }
    }
    // The first argument is the side opposite the angle. Sides 1 and 1 facing 2 lie flat, at 180
    // degrees; the tolerance is wider here because the arc cosine magnifies rounding near -1.
    EXPECT_NEAR(IK::TwoBoneIKConstraint::TriangleAngle(2, 1, 1), 3.14159265f, 1e-3f);
    // A side of 5 cannot close a triangle with 1 and 1, so the cosine has to be clamped; the
    // result stays at 180 degrees instead of becoming NaN.
    EXPECT_NEAR(IK::TwoBoneIKConstraint::TriangleAngle(5, 1, 1), 3.14159265f, 1e-6f);
    // A right angle: the cosine is (1 + 1 - 2) / 2 = 0.
    EXPECT_NEAR(IK::TwoBoneIKConstraint::TriangleAngle(std::sqrt(2.f), 1, 1), 3.14159265f / 2, 1e-5f);
}

TEST(TwoBoneIK, PartialHintWeightTurnsPartWayAndKeepsAUnitRotation) {
    test::Runtime rt;
    Arm arm({1, 0, 0.3f}, {1, 0, -0.3f});
    auto* hint = &SceneObject::Create("Hint")->transform();
    hint->SetPosition({1, 1, 0});
    arm.target->SetPosition({1.6f, 0, 0});
    // Both bones are sqrt(1 + 0.3 * 0.3) = 1.0440306 m long. The last of the three weights, 0.5,
    // belongs to the hint.
    IK::TwoBoneIKConstraint::SolveTwoBoneIK(*arm.root, *arm.mid, *arm.tip, *arm.target, hint, 1, 1, 0.5f, 1.0440306f,
                                            1.0440306f);
    Quaternion r = arm.root->rotation();
    // Blending a rotation by a partial weight can leave its length off 1, which full-weight cases
    // would not reveal.
    EXPECT_NEAR(glm::length(Vector4(r.x, r.y, r.z, r.w)), 1, 1e-5f);
    Vector3 elbow = arm.mid->position();
    // Half way between the old bend (toward +z) and the hint (+y).
    EXPECT_GT(elbow.y, 0.05f);
    EXPECT_GT(elbow.z, 0.05f);
}

TEST(TransformConstraint, OvershootsInRotationButNotInPosition) {
    test::Runtime rt;
    auto* bone = &SceneObject::Create("Bone")->transform();
    auto* goal = &SceneObject::Create("Goal")->transform();
    goal->SetPositionAndRotation({1, 0, 0}, Quat::AngleAxis(60, Vec3::up));
    auto* c = SceneObject::Create("C")->AddComponent<IK::TransformConstraint>();
    c->constrainedObject = bone;
    c->target = goal;
    // Beyond 1 the weight is clamped for position, so the bone stops at the goal, but not for
    // rotation, which runs on to 60 * 1.5 = 90 degrees.
    c->weight = 1.5f;
    c->UpdateIK(1);
    EXPECT_LT(glm::length(bone->position() - Vector3(1, 0, 0)), 1e-5f);
    EXPECT_NEAR(Quat::Angle(bone->rotation(), Quat::AngleAxis(90, Vec3::up)), 0, 0.05f);

    // The bone goes back to rest because the constraint starts from its current pose: half of 60
    // degrees from identity is 30.
    bone->SetPositionAndRotation({0, 0, 0}, Quat::identity);
    c->applyPosition = false;
    c->weight = 0.5f;
    c->UpdateIK(1);
    EXPECT_EQ(bone->position(), Vector3(0, 0, 0));
    EXPECT_NEAR(Quat::Angle(bone->rotation(), Quat::AngleAxis(30, Vec3::up)), 0, 0.05f);
}

// A small humanoid: hips > spine > left upper arm > lower arm > hand, and a right arm off the spine.
class DriverTest : public ::testing::Test {
protected:
    DriverTest() {
        model = SceneObject::Create("Model");
        auto bone = [&](const char* name, Transform* parent, Vector3 local) {
            auto* t = &SceneObject::Create(name, parent)->transform();
            t->SetLocalPosition(local);
            return t;
        };
        hips = bone("Hips", &model->transform(), {0, 1, 0});
        spine = bone("Spine", hips, {0, 0.3f, 0});
        lUpper = bone("LeftUpperArm", spine, {-0.2f, 0.2f, 0});
        // The elbow stands 2 cm off the line from shoulder to hand, which gives the arm a bend
        // plane of its own.
        lLower = bone("LeftLowerArm", lUpper, {-0.3f, 0, 0.02f});
        lHand = bone("LeftHand", lLower, {-0.3f, 0, -0.02f});
        rUpper = bone("RightUpperArm", spine, {0.2f, 0.2f, 0});
        rLower = bone("RightLowerArm", rUpper, {0.3f, 0, 0.02f});
        rHand = bone("RightHand", rLower, {0.3f, 0, -0.02f});
        animator = model->AddComponent<Animator>();
        using B = HumanBodyBones;
        animator->SetHumanBone(B::Hips, hips);
        animator->SetHumanBone(B::Spine, spine);
        animator->SetHumanBone(B::LeftUpperArm, lUpper);
        animator->SetHumanBone(B::LeftLowerArm, lLower);
        animator->SetHumanBone(B::LeftHand, lHand);
        animator->SetHumanBone(B::RightUpperArm, rUpper);
        animator->SetHumanBone(B::RightLowerArm, rLower);
        animator->SetHumanBone(B::RightHand, rHand);
        proxy = model->AddComponent<IKDriverAnimateProxy>();
        auto* d = SceneObject::Create("IK_Driver");
        d->transform().SetParent(&model->transform(), false);
        driver = d->AddComponent<IKDriver>();
        driver->ikProxy = proxy;
        // The bones have to be mapped before this call, which takes the constrained bones from the
        // animator.
        driver->Initialize(*animator);
    }
    Transform* Target(const char* name, Vector3 at, Quaternion rot = Quat::identity) {
        auto* t = &SceneObject::Create(name)->transform();
        t->SetPositionAndRotation(at, rot);
        return t;
    }
    test::Runtime rt;
    SceneObject* model;
    Transform *hips, *spine, *lUpper, *lLower, *lHand, *rUpper, *rLower, *rHand;
    Animator* animator;
    IKDriverAnimateProxy* proxy;
    IKDriver* driver;
};

TEST_F(DriverTest, InitializeBuildsFiveConstraintsOnTheBones) {
    Transform& d = driver->transform();
    ASSERT_EQ(d.childCount(), 5);
    // This is the order of the children, not of solving: the close-door arm comes last here, yet
    // in a frame it is applied before the left arm.
    const char* names[] = {"Hips", "Spine_CloseDoor", "LeftArm", "RightArm", "LeftArm_CloseDoor"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.GetChild(i)->sceneObject().name, names[i]);
    EXPECT_EQ(driver->hipConstraint->constrainedObject.Get(), hips);
    // The constraint only turns the spine; taking over the target's position as well would pull
    // the spine off the hips.
    EXPECT_FALSE(driver->spineCloseDoorConstraint->applyPosition);
    EXPECT_EQ(driver->leftArmCloseDoorConstraint->tip.Get(), lHand);
    EXPECT_EQ(driver->rightArmConstraint->root.Get(), rUpper);
    EXPECT_EQ(driver->leftArmConstraint->weight, 0);
}

TEST_F(DriverTest, ProxyWeightZeroChangesNoBone) {
    driver->hipConstraint->target = Target("HipT", {0, 0.5f, 1});
    driver->leftArmConstraint->target = Target("LT", {-0.4f, 1.3f, 0.3f});
    // The overall weight gates the others: at 0, part weights of 1 must have no effect.
    proxy->weight = 0;
    proxy->weightDriveHips = proxy->weightDriveLeftArm = 1;
    Vector3 before = lHand->position(), hipsBefore = hips->position();
    rt.Step();
    // Compared exactly, so even the rounding of a needless write to the bones would show.
    EXPECT_EQ(lHand->position(), before);
    EXPECT_EQ(hips->position(), hipsBefore);
}

TEST_F(DriverTest, FiveConstraintsApplyInOrderAfterTheAnimation) {
    // The animation swings the spine every frame; the IK must still land on its targets.
    auto clip = std::make_shared<AnimationClip>("sway", 1, true);
    clip->SetRotationKeys("Hips/Spine", {{0, {0, 0, 10}}, {0.5f, {0, 0, -10}}, {1, {0, 0, 10}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Sway", clip);
    animator->controller = c;

    // Both hand goals are within reach of the 0.6 m arms once the hips have moved. Leaving the
    // spine's turn aside, the left shoulder is then near (-0.1, 1.4, 0.3), about 0.47 m from its
    // goal.
    Vector3 hipGoal(0.1f, 0.9f, 0.3f), leftGoal(-0.5f, 1.2f, 0.45f), rightGoal(0.45f, 1.3f, 0.5f), doorGoal(-0.6f, 1.5f, 0);
    driver->hipConstraint->target = Target("HipT", hipGoal);
    driver->spineCloseDoorConstraint->target = Target("SpineT", {}, Quat::AngleAxis(20, Vec3::up));
    driver->leftArmCloseDoorConstraint->target = Target("DoorT", doorGoal);
    driver->leftArmConstraint->target = Target("LT", leftGoal);
    driver->rightArmConstraint->target = Target("RT", rightGoal);
    proxy->weight = 1;
    proxy->weightDriveHips = proxy->weightDriveLeftArm = proxy->weightDriveRightArm = 1;
    // Both left-arm constraints now pull the same hand at full weight toward different goals, so
    // where it ends up shows which one ran last.
    proxy->weightDoorSpine = proxy->weightDoorLeftArm = 1;
    // Seven steps of 0.07 s reach 0.49 s, so the animated spine swings from 10 degrees to nearly
    // -10 under the solved arms.
    for (int i = 0; i < 7; ++i) {
        rt.Step(0.07);
        // Hips before the arms, and the close-door arm before the left arm, which has the last word.
        EXPECT_LT(glm::length(hips->position() - hipGoal), 1e-4f) << i;
        EXPECT_LT(glm::length(lHand->position() - leftGoal), 5e-4f) << i;
        EXPECT_LT(glm::length(rHand->position() - rightGoal), 5e-4f) << i;
    }
}

TEST_F(DriverTest, AClipDrivesTheProxyWeights) {
    auto enter = std::make_shared<AnimationClip>("enter", 1, false);
    // The tracks reach the proxy's fields by name, so renaming a field there means changing the
    // clips too.
    enter->SetFloatKeysLinear("", "weightDriveLeftArm", {{0, 0}, {0.5f, 1}, {1, 1}});
    enter->SetFloatKeysLinear("", "weightDoorSpine", {{0, 1}, {1, 0}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Enter", enter);
    animator->controller = c;
    rt.Step(0.25);
    // At 0.25 s the arm weight is halfway to its key at 0.5 s, and the spine weight has fallen a
    // quarter of the way from 1 to 0.
    EXPECT_NEAR(proxy->weightDriveLeftArm, 0.5f, 1e-5f);
    EXPECT_NEAR(proxy->weightDoorSpine, 0.75f, 1e-5f);
    EXPECT_NEAR(driver->leftArmConstraint->weight, 0.5f, 1e-5f);  // copied by the driver after the animation
    rt.Step(0.25);
    rt.Step(0.25);
    // At 0.75 s the arm weight holds at 1 between its last two keys, and the spine weight is 1 -
    // 0.75 = 0.25.
    EXPECT_NEAR(proxy->weightDriveLeftArm, 1, 1e-5f);
    EXPECT_NEAR(driver->spineCloseDoorConstraint->weight, 0.25f, 1e-5f);
}

}  // namespace
