/*
 * Moves a character through small physics scenes and checks where it ends up, what it reports
 * touching and whether it counts as grounded. Walker builds the character with its position at the
 * feet, and WalkForward alternates a Move with a physics step, so a walking test only has to place
 * its obstacles. Each scene creates its Runtime before the first object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/CharacterController.hpp"
#include "tests/engine/physics/PhysicsScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng {
namespace {

// Sits on the same object as the controller and keeps the names in the order of the hits, repeats
// included.
class HitLog : public Behaviour {
public:
    std::vector<std::string> hits;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        hits.push_back(hit.collider->sceneObject().name);
    }
};

CharacterController* Walker(Vector3 feet) {
    SceneObject* o = SceneObject::Create("Walker");
    o->transform().SetPosition(feet);
    auto* cc = o->AddComponent<CharacterController>();
    cc->SetRadius(0.3f);
    cc->SetHeight(1.8f);
    // Half the height, so the object's position is at the feet and its y can be read as the height
    // above the floor.
    cc->SetCenter(Vector3(0, 0.9f, 0));
    cc->SetSkinWidth(0.02f);
    cc->SetStepOffset(0.3f);
    o->AddComponent<HitLog>();
    return cc;
}

// Walks along +x for two seconds at 2 m/s with a little gravity.
void WalkForward(test::Runtime& rt, CharacterController& cc, Vector3 dir = Vector3(1, 0, 0), int frames = 100) {
    // The default 100 frames of 2 * 0.02 = 0.04 m come to 4 m, enough to pass the obstacles' near
    // edges at x = 2. The speed holds only for a dir of length 1.
    for (int i = 0; i < frames; ++i) {
        cc.Move(dir * (2.f * 0.02f) + Vector3(0, -0.1f, 0));
        rt.Step();
    }
}

struct StepCase {
    float height;
    bool climbs;
};
class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, WalksUpStepsNoHigherThanTheStepOffset) {
    test::Runtime rt;
    test::Floor();
    float h = GetParam().height;
    // Centred at x = 3 and 2 wide, the box has its face at x = 2. Half its height as y rests it on
    // the floor.
    test::StaticBox("Step", Vector3(3, h / 2, 0), Vector3(2, h, 4));
    CharacterController* cc = Walker(Vector3(0, 0.05f, 0));
    WalkForward(rt, *cc);
    Vector3 p = cc->transform().position();
    if (GetParam().climbs) {
        EXPECT_GT(p.x, 3.f);
        EXPECT_NEAR(p.y, h, 0.05f);
    } else {
        // The radius of 0.3 keeps the centre short of the face at 2, with 0.01 of tolerance.
        EXPECT_LT(p.x, 2.f - 0.29f);
        EXPECT_NEAR(p.y, 0.f, 0.05f);
        EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    }
    EXPECT_TRUE(cc->isGrounded());
}

// 0.25 and 0.45 lie on either side of the 0.3 step offset that Walker sets.
INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true}, StepCase{0.45f, false},
                                           StepCase{1.5f, false}));

TEST(CharacterControllerTest, SlidesAlongAWallItWalksInto) {
    test::Runtime rt;
    test::Floor();
    test::StaticBox("Wall", Vector3(2, 1, 0), Vector3(1, 2, 20));
    CharacterController* cc = Walker(Vector3(0, 0.05f, 0));
    // Into the wall at 45 degrees: the part along the wall carries on.
    WalkForward(rt, *cc, glm::normalize(Vector3(1, 0, 1)));
    Vector3 p = cc->transform().position();
    // The wall is centred at 2 and 1 wide, so its face is at 1.5; the radius and the skin width
    // bring the centre to 1.18.
    EXPECT_NEAR(p.x, 1.5f - 0.3f - 0.02f, 0.03f);
    // The share of the 4 m walk along z is about 2.83, so 2 allows for some loss in the sliding.
    EXPECT_GT(p.z, 2.f);
    auto& hits = cc->sceneObject().GetComponent<HitLog>()->hits;
    EXPECT_NE(std::find(hits.begin(), hits.end(), "Wall"), hits.end());
    // The velocity is that of the movement achieved: the floor stops the downward 0.1 of each
    // move, so y reads as 0.
    EXPECT_NEAR(cc->velocity().y, 0.f, 1e-3f);
    EXPECT_GT(cc->velocity().z, 0.5f);
}

TEST(CharacterControllerTest, ClimbsGentleSlopesButNotSteepOnes) {
    for (float angle : {20.f, 60.f}) {
        test::Runtime rt;
        test::Floor();
        Quaternion tilt = Quat::AngleAxis(angle, Vec3::forward);
        // A ramp rising along +x, its low edge at x = 2.
        float len = 10;
        Vector3 centre(2 + std::cos(angle * Mathf::Deg2Rad) * len / 2, std::sin(angle * Mathf::Deg2Rad) * len / 2, 0);
        // Negating both angle and axis gives the same turn as tilt. Shifting the centre by half
        // the thickness along the tilted up puts the top surface, not the middle of the box, on
        // the line that starts at x = 2.
        test::StaticBox("Ramp", centre - tilt * Vector3(0, 0.05f, 0), Vector3(len, 0.1f, 6), Quat::AngleAxis(-angle, Vec3::back));
        CharacterController* cc = Walker(Vector3(0, 0.05f, 0));
        WalkForward(rt, *cc);
        float y = cc->transform().position().y;
        // Walker sets no slope limit, so the default has to lie between 20 and 60 degrees.
        if (angle < 45) EXPECT_GT(y, 0.5f) << angle;
        else EXPECT_LT(y, 0.35f) << angle;
    }
}

TEST(CharacterControllerTest, FallsAndLandsGrounded) {
    test::Runtime rt;
    test::Floor();
    CharacterController* cc = Walker(Vector3(0, 3, 0));
    // The feet go from 3 to 2.5, still clear of the floor, so nothing may be reported below.
    EXPECT_FALSE(HasFlag(cc->Move(Vector3(0, -0.5f, 0)), CollisionFlags::Below));
    for (int i = 0; i < 20; ++i) cc->Move(Vector3(0, -0.5f, 0));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().position().y, 0.02f, 0.02f);
    // Jumping into a ceiling reports it.
    test::StaticBox("Ceiling", Vector3(0, 2.5f, 0), Vector3(4, 0.2f, 4));
    CollisionFlags f = cc->Move(Vector3(0, 1.f, 0));
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    // The ceiling's underside is at 2.5 - 0.1 = 2.4, and the head is 1.8 above the position. The
    // full jump would take it to about 2.8.
    EXPECT_LT(cc->transform().position().y + 1.8f, 2.41f);
}

TEST(CharacterControllerTest, BodiesBounceOffItAndItIsNotPushed) {
    test::Runtime rt;
    test::Floor();
    CharacterController* cc = Walker(Vector3(0, 0.02f, 0));
    Rigidbody* ball = test::DynamicSphere("Ball", Vector3(-3, 1, 0), 0.3f);
    ball->SetVelocity(Vector3(6, 0, 0));
    ball->SetUseGravity(false);
    // Fifty steps of 0.02 s are one second, in which an unhindered ball would reach about x = 3.
    rt.Steps(50);
    EXPECT_LT(ball->transform().position().x, -0.2f);
    EXPECT_NEAR(cc->transform().position().x, 0.f, 1e-5f);
}

}  // namespace
}  // namespace eng
