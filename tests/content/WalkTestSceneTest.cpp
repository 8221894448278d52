#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/Content.hpp"
#include "content/characters/CharacterAnimations.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/input/InputDriver.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"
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
