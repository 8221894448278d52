/*
 * Steps a walking character and checks its steering, speed ramp, turning, ground check, switch to
 * a ragdoll and scripted walk along a path. The fixture constructor prepares a camera and an
 * animator asset; a test lays a floor where it needs one and calls Make to build and wire the
 * character. Tests then write to the input component or start a path, step the runtime, and read
 * the controller, animator and transform. Several expected values are replayed in the test with
 * the same formula and time step, so the step length is part of the check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.hpp"
#include "engine/core/LayerMask.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/character/TPSController.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

constexpr int kTrack = GameLayers::Track, kGround = GameLayers::Ground;

// The position is the box's centre, so a floor of height 1 placed at y = -0.5 has its top at y =
// 0, level with a character made at the origin.
SceneObject* Box(const char* name, Vector3 center, Vector3 size, int layer, bool trigger = false) {
    auto* o = SceneObject::Create(name);
    o->layer = layer;
    o->transform().SetPosition(center);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return o;
}

// Building the character is left to Make rather than the constructor, so that a test can choose
// its start and heading, or build it again in another runtime.
class Walker : public ::testing::Test {
protected:
    Walker() {
        GameLayers::Register();
        camera = &SceneObject::Create("Camera")->transform();
        auto c = std::make_shared<AnimatorController>();
        for (const char* p : {"Speed", "MotionSpeed"}) c->AddParameter(p, AnimatorControllerParameterType::Float);
        c->AddParameter("Fall", AnimatorControllerParameterType::Bool);
        c->AddState("Move", std::make_shared<AnimationClip>("idle", 1, true));
        controllerAsset = c;
    }
    TPSController* Make(Vector3 at = {0, 0, 0}, float yaw = 0) {
        character = SceneObject::Create("Character");
        character->transform().SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
        cc = character->AddComponent<CharacterController>();
        cc->SetRadius(0.12f);
        cc->SetHeight(1.8f);
        cc->SetCenter({0, 0.9f, 0});
        cc->SetSkinWidth(0.001f);
        input = character->AddComponent<TPSInput>();
        animator = character->AddComponent<Animator>();
        animator->controller = controllerAsset;
        walker = character->AddComponent<TPSController>();
        walker->GroundedRadius = 0.5f;
        walker->controller = cc;
        walker->input = input;
        walker->animator = animator;
        walker->mainCameraTransform = camera;
        return walker;
    }
    float Yaw() const { return Quat::EulerAngles(character->transform().rotation()).y; }

    test::Runtime rt;
    Transform* camera;
    std::shared_ptr<AnimatorController> controllerAsset;
    SceneObject* character = nullptr;
    CharacterController* cc = nullptr;
    TPSInput* input = nullptr;
    Animator* animator = nullptr;
    TPSController* walker = nullptr;
};

TEST_F(Walker, MovesRelativeToTheCameraAndRampsItsSpeed) {
    Box("Floor", {0, -0.5f, 0}, {200, 1, 200}, kTrack);
    camera->SetRotation(Quat::Euler(20, 90, 0));  // looking along +x, tilted down
    Make();
    input->move = {0, 1};
    float expected = 0;
    // Each 0.02 s step closes a fifth of the gap to 3, giving 0.6, 1.08, 1.464 and so on, up to
    // about 2.79 after the twelfth.
    for (int i = 0; i < 12; ++i) {
        rt.Step(0.02);
        // 10 per second toward the walk speed, then held once within 0.1 of it.
        expected = std::abs(expected - 3) <= 0.1f ? 3.f : expected + (3 - expected) * 0.2f;
        EXPECT_NEAR(walker->speed, expected, 2e-3f) << i;
    }
    EXPECT_NEAR(walker->targetRotation, 90, 1e-3f);
    Vector3 p = character->transform().position();
    EXPECT_GT(p.x, 0.3f);
    // No drift along z, although the character is still turning from yaw 0, shows that it moves
    // toward the target rotation and not along its smoothed facing.
    EXPECT_NEAR(p.z, 0, 1e-3f);
    EXPECT_NEAR(animator->GetFloat("Speed"), walker->animationBlend, 1e-6f);
    EXPECT_FLOAT_EQ(animator->GetFloat("MotionSpeed"), 1);

    // Releasing the stick keeps the facing; the speed falls away.
    float yaw = Yaw();
    input->move = {0, 0};
    rt.Steps(40, 0.02);
    EXPECT_NEAR(Yaw(), yaw, 1e-3f);
    EXPECT_LT(walker->speed, 0.01f);
    EXPECT_LT(walker->animationBlend, 0.01f);
}

TEST_F(Walker, YawIsSmoothedOverPointTwelveSeconds) {
    Box("Floor", {0, -0.5f, 0}, {200, 1, 200}, kGround);
    Make();
    input->move = {1, 0};  // right of a camera looking along +z: yaw 90
    // The replay must call the smoothing once per frame, because the velocity it carries from one
    // call to the next is part of the result.
    float yaw = 0, velocity = 0;
    for (int i = 0; i < 6; ++i) {
        rt.Step(0.02);
        yaw = Mathf::SmoothDampAngle(yaw, 90, velocity, 0.12f, Mathf::Infinity, 0.02f);
        EXPECT_NEAR(Yaw(), yaw, 0.05f) << i;
    }
    // These bounds make sure the loop compared values in the middle of the turn, neither at its
    // start nor after it has settled.
    EXPECT_GT(yaw, 20);
    EXPECT_LT(yaw, 89);
}

TEST_F(Walker, RunAndAnalogSticks) {
    Box("Floor", {0, -0.5f, 0}, {200, 1, 200}, kTrack);
    Make();
    input->sprint = true;
    rt.Steps(5);
    EXPECT_EQ(walker->speed, 0);  // the run toggle alone does not walk
    input->analogMovement = true;
    input->move = {0, 0.3f};
    rt.Steps(60);
    // The run toggle is still on, so the stick scales the run speed: 5.335 * 0.3 = 1.6005.
    // MotionSpeed carries the deflection itself.
    EXPECT_NEAR(walker->speed, 5.335f * 0.3f, 1e-3f);
    EXPECT_NEAR(animator->GetFloat("MotionSpeed"), 0.3f, 1e-5f);
    input->analogMovement = false;
    rt.Steps(60);
    EXPECT_NEAR(walker->speed, 5.335f, 1e-3f);  // the deflection does not matter without analog movement
}

TEST_F(Walker, GroundCheckCountsTrackGroundAndWaterOnly) {
    struct Case {
        const char* what;
        float topBelowFeet;
        int layer;
        bool trigger, grounded;
    };
    // The first two rows bracket the reach of the check: with a radius of 0.5 it finds a floor
    // 0.35 below the feet but not 0.37, so the sphere's centre sits about 0.14 above them. The
    // later rows put the floor well within reach, so there the layer and the trigger flag decide.
    Case cases[] = {
        {"track just under the sphere", 0.35f, kTrack, false, true},
        {"track beyond the sphere", 0.37f, kTrack, false, false},
        {"ground", 0.1f, kGround, false, true},
        {"water", 0.1f, GameLayers::Water, false, true},
        {"default layer", 0.1f, 0, false, false},
        {"a trigger on the track", 0.1f, kTrack, true, false},
    };
    for (const auto& c : cases) {
        // Each case gets a runtime of its own, so a floor from an earlier case cannot ground this
        // one. The camera and character pointers set in a pass refer to that pass's scene and must
        // not be used after it.
        test::Runtime local;
        GameLayers::Register();
        // Half the height is taken off as well, which puts the top of the box exactly topBelowFeet
        // under the origin.
        Box("Floor", {0, -c.topBelowFeet - 0.5f, 0}, {20, 1, 20}, c.layer, c.trigger);
        camera = &SceneObject::Create("Camera")->transform();
        Make({0, 0, 0});
        local.Step();
        EXPECT_EQ(walker->Grounded, c.grounded) << c.what;
    }
}

TEST_F(Walker, FallingOffAnEdgeSwitchesToTheRagdoll) {
    Box("Ledge", {0, -0.5f, 0}, {2, 1, 2}, kTrack);
    auto* ragdollObject = SceneObject::Create("Ragdoll");
    auto* muscleBody = SceneObject::Create("Muscle", &ragdollObject->transform())->AddComponent<Rigidbody>();
    auto* ragdoll = ragdollObject->AddComponent<RagdollController>();
    MuscleLite muscle;
    muscle.rigidbody = muscleBody;
    ragdoll->muscles.push_back(muscle);
    // Inactive at the start, so finding it active later proves that the walker switched it on.
    ragdollObject->SetActive(false);
    // The ledge ends at x = 1; facing +x from the start, the character runs straight for that edge
    // without having to turn first.
    Make({0, 0, 0}, 90);
    walker->ragdollController = ragdoll;
    walker->SprintSpeed = 5;
    input->move = {1, 0};
    input->sprint = true;
    // The walker disabling itself marks the moment of the switch. The checks below make no sense
    // without it, hence the assertion.
    ASSERT_TRUE(rt.StepUntil([&] { return !walker->enabled(); }, 3));
    EXPECT_FALSE(walker->Grounded);
    EXPECT_TRUE(ragdollObject->activeSelf());
    EXPECT_FALSE(cc->enabled());
    EXPECT_TRUE(animator->GetBool("Fall"));
    // The muscle body was given no velocity here, so its speed along +x must have been handed over
    // from the run.
    EXPECT_GT(muscleBody->velocity().x, 1);
    EXPECT_GT(character->transform().position().x, 1);
}

TEST_F(Walker, NoGroundBeforeTheRagdollIsSetWarnsAndKeepsWalking) {
    Make();
    rt.Steps(3);
    EXPECT_FALSE(walker->Grounded);
    EXPECT_TRUE(walker->enabled());
    EXPECT_TRUE(cc->enabled());
    EXPECT_FALSE(animator->GetBool("Fall"));
    // Three steps without ground give exactly one warning, so it must not be repeated each frame.
    EXPECT_EQ(rt.logs().Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(rt.logs().Contains("no ragdoll yet"));
}

TEST_F(Walker, PathPointsAddTheApproachAndTheStandBehindTheTarget) {
    auto xs = [](const std::vector<FollowPath>& path) {
        std::vector<Vector3> out;
        for (auto& p : path) out.push_back(p.position);
        return out;
    };
    // The target is at x = 10 facing +x. The approach point lies 2.5 before it, at 7.5, and the
    // stand point 1.5 behind it along its facing, at 8.5.
    auto single = TPSController::BuildFollowPath({0, 0, 0}, {{10, 0, 0}}, {1, 0, 0});
    EXPECT_EQ(xs(single), (std::vector<Vector3>{{0, 0, 0}, {7.5f, 0, 0}, {8.5f, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(single[1].forward, Vector3(1, 0, 0));
    // The distance ahead from the approach point to the stand point is 8.5 - 7.5 = 1; the last
    // point has nothing after it and so gets 0.
    EXPECT_FLOAT_EQ(single[1].distanceForward, 1);
    EXPECT_EQ(single.back().forward, Vector3(1, 0, 0));
    EXPECT_EQ(single.back().distanceForward, 0);
    // Last two points closer than 2.5: no approach point.
    auto corner = TPSController::BuildFollowPath({0, 0, 0}, {{0, 0, 5}, {2, 0, 5}}, {0, 0, 1});
    // The last leg is 2 long. The stand point still appears, 1.5 behind the target along +z: 5 -
    // 1.5 = 3.5.
    EXPECT_EQ(xs(corner), (std::vector<Vector3>{{0, 0, 0}, {0, 0, 5}, {2, 0, 3.5f}, {2, 0, 5}}));
}

TEST_F(Walker, PathWalkEndsExactlyOnTheStandPoint) {
    Make({0, 0, 0}, 90);
    walker->SetEnabled(false);  // as for the walk to the door
    int reached = 0;
    float maxOff = 0;
    walker->MovePath({{10, 0, 0}}, {1, 0, 0}, [&] { ++reached; });
    EXPECT_TRUE(walker->isFollowingPath);
    // The cap of 500 steps, or 10 s, ends the loop if the walk never arrives; the count checked
    // afterwards then fails.
    for (int i = 0; i < 500 && reached == 0; ++i) {
        rt.Step(0.02);
        maxOff = std::max(maxOff, std::abs(character->transform().position().z));
        EXPECT_LE(animator->GetFloat("Speed"), 4.0001f);
    }
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(walker->isFollowingPath);
    // Compared for exact equality, so the walk has to finish by landing on the point, not merely
    // close to it.
    EXPECT_EQ(character->transform().position(), Vector3(10, 0, 0));
    EXPECT_LT(glm::length(character->transform().forward() - Vector3(1, 0, 0)), 1e-5f);
    EXPECT_LT(maxOff, 1e-3f);
    // Further steps after arrival must not call the callback a second time.
    rt.Steps(20);
    EXPECT_EQ(reached, 1);
}

TEST_F(Walker, PauseDuringTheSlowingPhaseHoldsTheWalk) {
    Make({0, 0, 0}, 90);
    walker->SetEnabled(false);
    int reached = 0;
    walker->MovePath({{10, 0, 0}}, {1, 0, 0}, [&] { ++reached; });
    // 9.3 lies between the stand point at 8.5 and the target at 10, so the pause falls within the
    // last stretch.
    ASSERT_TRUE(rt.StepUntil([&] { return character->transform().position().x > 9.3f; }, 10));
    ASSERT_EQ(reached, 0);
    // Frames keep being stepped at time scale 0, so a walk that advanced per frame instead of by
    // scaled time would still creep forward or finish.
    Time::SetTimeScale(0);
    Vector3 held = character->transform().position();
    rt.Steps(100);
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(walker->isFollowingPath);
    EXPECT_EQ(character->transform().position(), held);
    Time::SetTimeScale(1);
    ASSERT_TRUE(rt.StepUntil([&] { return reached == 1; }, 5));
    EXPECT_EQ(character->transform().position(), Vector3(10, 0, 0));
}

}  // namespace
