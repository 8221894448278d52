#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Content.hpp"
#include "content/characters/CharacterAnimations.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/input/InputDriver.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/character/TPSController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        content::RegisterScenes();
        content::Install();
        ASSERT_TRUE(SceneManager::Has("WalkTest"));
        rt.runtime().LoadScene("WalkTest");
        Input::Current().SetScreenSize(1920, 1080);
        rt.Steps(10, 1.0 / 60);
        walker = FindFirstObjectOfType<TPSController>();
        ASSERT_NE(walker, nullptr);
    }
    Vector3 HeroAt() const { return walker->transform().position(); }
    test::Runtime rt;
    InputDriver driver;
    TPSController* walker = nullptr;
};

TEST_F(WalkTest, FourSkinnedCharactersArePosedAndThreeDance) {
    auto configs = FindObjectsOfType<TPSConfig>();
    ASSERT_EQ(configs.size(), 4u);
    int dancing = 0;
    for (TPSConfig* c : configs) {
        Animator* a = c->animator.Get();
        ASSERT_NE(a, nullptr);
        AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo();
        EXPECT_FALSE(state.IsName("T-Pose"));
        for (const auto& dance : content::kDanceStates) dancing += state.IsName(dance);
        // Arms are out of the bind pose, and the drawn mesh follows them.
        Transform* arm = a->GetBoneTransform(HumanBodyBones::LeftUpperArm);
        ASSERT_NE(arm, nullptr);
        EXPECT_GT(Quat::Angle(arm->localRotation(), Quat::identity), 20.f) << c->sceneObject().name;
        ASSERT_EQ(c->skinnedMeshRenderers.size(), 1u);
        auto* skin = c->skinnedMeshRenderers[0].Get();
        auto posed = skin->drawMesh();
        ASSERT_TRUE(posed && skin->sharedMesh);
        EXPECT_NE(posed->vertices(), skin->sharedMesh->vertices());
    }
    EXPECT_EQ(dancing, 3);
    const auto& drawn = RenderSystem::Current().recording().cameras.back().drawn;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::string("Body")), 4);
}

TEST_F(WalkTest, KeysWalkAndRunTheHero) {
    walker->transform().SetPosition({3, 0, -10});  // a clear run past the dancers
    rt.Step(1.0 / 60);
    Vector3 start = HeroAt();
    driver.KeyDown(KeyCode::W);
    rt.Steps(60, 1.0 / 60);
    EXPECT_GT(HeroAt().z - start.z, 1.5f);
    EXPECT_NEAR(walker->speed, 3, 0.01f);
    driver.KeyDown(KeyCode::LeftShift);
    rt.Steps(60, 1.0 / 60);
    EXPECT_NEAR(walker->speed, 5.335f, 0.01f);
    driver.KeyUp(KeyCode::W);
    driver.KeyUp(KeyCode::LeftShift);
    rt.Steps(60, 1.0 / 60);
    EXPECT_LT(walker->speed, 0.05f);
    EXPECT_TRUE(walker->enabled());
}

TEST_F(WalkTest, JoystickWalksTheHeroAndADragTurnsTheCamera) {
    Vector3 start = HeroAt();
    // The joystick's centre sits 300 px in from the bottom-left corner of the 1920 x 1080 layout.
    driver.TouchDown(0, {300, 300});
    rt.Step(1.0 / 60);
    driver.TouchMove(0, {300 + 150, 300});
    rt.Steps(60, 1.0 / 60);
    EXPECT_GT(HeroAt().x - start.x, 1.f);  // pushed right: walks right of the camera
    auto* camera = FindFirstObjectOfType<TPSCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->addedLookYaw, 0) << "a finger on the joystick does not turn the view";

    driver.TouchDown(1, {1200, 600});
    rt.Step(1.0 / 60);
    driver.TouchMove(1, {1300, 600});
    rt.Step(1.0 / 60);
    EXPECT_GT(camera->addedLookYaw, 10);
}

}  // namespace

namespace {

TEST_F(WalkTest, UpTheRampOntoThePlatformAndDownTheSteps) {
    // Start at the foot of the ramp, facing up it (+z), the camera behind.
    walker->transform().SetPosition({-7, 0, 1});
    rt.Step(1.0 / 60);
    driver.KeyDown(KeyCode::W);
    bool up = rt.StepUntil([&] { return HeroAt().z > 8.5f; }, 8, 1.0 / 60);
    ASSERT_TRUE(up) << HeroAt().x << " " << HeroAt().y << " " << HeroAt().z;
    EXPECT_NEAR(HeroAt().y, 1.2f, 0.06f);  // on top of the platform
    EXPECT_TRUE(walker->Grounded);
    driver.KeyUp(KeyCode::W);
    // Then right, down the steps, back onto the grass.
    driver.KeyDown(KeyCode::D);
    ASSERT_TRUE(rt.StepUntil([&] { return HeroAt().x > -2.5f; }, 8, 1.0 / 60));
    driver.KeyUp(KeyCode::D);
    rt.Steps(30, 1.0 / 60);
    EXPECT_NEAR(HeroAt().y, 0, 0.02f);
    EXPECT_TRUE(walker->Grounded);
    EXPECT_TRUE(walker->enabled());
}

}  // namespace

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

RagdollController* HeroRagdoll(TPSController& walker) {
    RagdollController* r = walker.ragdollController.Get();
    return r && !r->muscles.empty() && r->muscles[0].rigidbody.Get() ? r : nullptr;
}

TEST_F(WalkTest, OffTheLedgeTheHeroBecomesARagdollThatLandsBelow) {
    RagdollController* ragdoll = HeroRagdoll(*walker);
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FALSE(ragdoll->sceneObject().activeSelf()) << "no ragdoll while walking";
    // On the ledge (top at 0.8), facing its far edge.
    walker->transform().SetPosition({7, 0.8f, 8});
    rt.Step(1.0 / 60);
    ASSERT_TRUE(walker->Grounded);
    driver.KeyDown(KeyCode::W);
    ASSERT_TRUE(rt.StepUntil([&] { return ragdoll->sceneObject().activeSelf(); }, 3, 1.0 / 60));
    driver.KeyUp(KeyCode::W);
    // It left the ledge at its own height, past the edge, and the walker and its collider are off.
    EXPECT_GT(HeroAt().z, 9.5f);
    EXPECT_FALSE(walker->enabled());
    EXPECT_FALSE(walker->controller->enabled());
    Rigidbody* hips = ragdoll->muscles[0].rigidbody.Get();
    rt.Steps(180, 1.0 / 60);
    EXPECT_TRUE(Finite(hips->position()));
    EXPECT_LT(hips->position().y, 0.5f) << "down on the grass";
    EXPECT_GT(hips->position().z, 9.5f);
    // What is drawn is the physics: the hips bone lies where the body does.
    Transform* bone = walker->animator->GetBoneTransform(HumanBodyBones::Hips);
    EXPECT_LT(glm::length(bone->position() - hips->position()), 0.1f);
}

TEST_F(WalkTest, FThrowsTheHeroOutAsFromAFastCarAndAgainAfterItLands) {
    RagdollController* ragdoll = HeroRagdoll(*walker);
    ASSERT_NE(ragdoll, nullptr);
    walker->transform().SetPositionAndRotation({0, 0, -2}, Quat::Euler(0, 180, 0));  // open grass ahead
    rt.Step(1.0 / 60);
    for (int round = 0; round < 2; ++round) {
        // The second throw goes along +x, across the open grass rather than off its far edge.
        if (round == 1) walker->transform().SetRotation(Quat::Euler(0, 90, 0));
        rt.logs().Clear();
        Vector3 from = HeroAt();
        driver.HoldKey(KeyCode::F, 2);
        // Stood up first on the second round; then thrown, the push a frame later, and a physics step.
        rt.Steps(5, 1.0 / 60);
        ASSERT_TRUE(ragdoll->sceneObject().activeSelf()) << round;
        EXPECT_FALSE(walker->enabled());
        Rigidbody* hips = ragdoll->muscles[0].rigidbody.Get();
        // The way the hero faced, off to its left, as fast as the hips may go.
        Vector3 v = hips->velocity();
        Vector3 faced = round == 0 ? Vector3(0, 0, -1) : Vector3(1, 0, 0), left = round == 0 ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
        EXPECT_GT(glm::dot(v, faced), 15.f) << round;
        EXPECT_GT(glm::dot(v, left), 0.f) << round;
        EXPECT_LE(glm::length(v), 24.05f) << round;
        EXPECT_TRUE(rt.StepUntil([&] { return rt.logs().Contains("WalkTest: the ragdoll lies at rest:"); }, 8,
                                 1.0 / 60))
            << round;
        EXPECT_GT(glm::length(hips->position() - from), 5.f);
        EXPECT_LT(hips->position().y, 0.5f);
        for (const MuscleLite& m : ragdoll->muscles) EXPECT_TRUE(Finite(m.rigidbody->position())) << m.name;
        // However many hard contacts the landing made, one death at most per throw.
        auto lines = rt.logs().Lines();
        EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                                [](const LogLine& l) { return l.text.find("\"TPS_Spider\" died") != std::string::npos; }),
                  1);
    }
}

}  // namespace
