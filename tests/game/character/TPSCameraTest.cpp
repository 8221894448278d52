/*
 * Drives the orbit camera rig without a display and reads back its angles and positions. The
 * fixture builds a pivot that follows a look target, with a child camera carrying a trigger sphere
 * that detects walls. Tests feed touches, set the accumulated yaw and pitch or start a blend, then
 * step the runtime so that the pivot and camera take up the result. Look input and blends meet in
 * the same pair of accumulated angles, so the tests mostly compare those two numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/input/InputDriver.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/character/TPSCamera.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        Input::Current().SetScreenSize(1920, 1080);
        target = &SceneObject::Create("LookTarget")->transform();
        target->SetPosition({0, 1.5f, 0});
        auto* pivot = SceneObject::Create("TPSCamera");
        auto* cam = SceneObject::Create("Camera", &pivot->transform());
        auto* trigger = cam->AddComponent<SphereCollider>();
        trigger->SetRadius(0.5f);
        trigger->SetIsTrigger(true);
        cam->AddComponent<Rigidbody>()->SetIsKinematic(true);
        collision = cam->AddComponent<CameraCollision>();
        tps = pivot->AddComponent<TPSCamera>();
        tps->cameraTransform = &cam->transform();
        tps->Awake();
        tps->target = target;
        tps->clampPitchOnAir = {-30, 60};
        tps->clampPitchUnderWater = {-5, 20};
        // With these numbers the camera rests at local (0, 0.5, -4), 4 behind the pivot and 0.5
        // above it, which the blend and wall tests rely on.
        tps->ResetState(4, 0, 0.5f);
        camT = &cam->transform();
    }
    // Declared first, so it is constructed before the driver and before the constructor body
    // creates scene objects, and it is destroyed last.
    test::Runtime rt;
    InputDriver driver;
    // The pointers below are borrowed from the scene built in the constructor; the fixture never
    // deletes them.
    Transform* target;
    Transform* camT;
    CameraCollision* collision;
    TPSCamera* tps;
};

TEST_F(CameraTest, OneLookFingerTurnsThePivotWithTheDragGain) {
    auto* canvas = uitest::MakeCanvas("HUD");
    uitest::MakeImage("Button", canvas->transform(), {200, 200}, {-700, -300});
    driver.TouchDown(0, uitest::Screen({-700, -300}));  // starts on a button
    rt.Step(0.02);
    driver.TouchMove(0, uitest::Screen({0, 0}));
    rt.Step(0.02);
    EXPECT_EQ(tps->addedLookYaw, 0);
    EXPECT_EQ(tps->lookFingerId, TPSCamera::kNoFinger);

    driver.TouchDown(1, {1400, 500});  // a second finger off the UI takes the look
    rt.Step(0.02);
    EXPECT_EQ(tps->lookFingerId, 1);
    driver.TouchMove(1, {1410, 505});
    // Finger 0 jumps far in the same frame, so any contribution from it would show up in the sums
    // below.
    driver.TouchMove(0, {100, 100});
    rt.Step(0.02);
    // The look finger moved by (10, 5): 20 * 0.02 * 10 = 4 degrees of yaw and 20 * 0.02 * 5 = 2
    // degrees of pitch, with the pitch sign flipped.
    EXPECT_NEAR(tps->addedLookYaw, 20 * 0.02f * 10, 1e-4f);
    EXPECT_NEAR(tps->addedLookPitch, -20 * 0.02f * 5, 1e-4f);
    EXPECT_LT(Quat::Angle(tps->transform().rotation(), Quat::Euler(-2, 4, 0)), 0.01f);

    driver.TouchUp(1);  // the id survives while another finger remains
    rt.Step(0.02);
    rt.Step(0.02);
    EXPECT_EQ(tps->lookFingerId, 1);
    driver.TouchUp(0);
    rt.Step(0.02);
    rt.Step(0.02);
    EXPECT_EQ(tps->lookFingerId, TPSCamera::kNoFinger);
}

TEST_F(CameraTest, PitchIsClampedAboveAndUnderWaterAndThePivotFollows) {
    tps->addedLookPitch = 75;
    target->SetPosition({3, 2, 1});
    rt.Step();
    EXPECT_FLOAT_EQ(tps->addedLookPitch, 60);
    EXPECT_EQ(tps->transform().position(), Vector3(3, 2, 1));
    // The pitch is still 60 from the first clamp, so switching to the underwater range must pull
    // it down to 20 on the next step.
    tps->TriggerUnderWater(true);
    rt.Step();
    EXPECT_FLOAT_EQ(tps->addedLookPitch, 20);

    struct Case {
        float angle, min, max, out;
    };
    // A full turn is taken off only beyond 360 either way: -370 becomes -10 and 400 becomes 40.
    // 350 lies inside that range, so it is not read as -10 but cut to the maximum of 60.
    for (Case c : {Case{-370, -30, 60, -10}, Case{400, -30, 60, 40}, Case{350, -30, 60, 60}, Case{-20, -30, 60, -20}})
        EXPECT_FLOAT_EQ(TPSCamera::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST_F(CameraTest, BlendTowardAnUpwardDirectionKeepsASanePitch) {
    Vector3 up = Vec3::Normalized({0, 0.5f, 1});
    tps->Blend(up, 0);
    // Rising 0.5 over 1 is atan(0.5) = 26.565 degrees, and looking up is negative pitch. The same
    // direction written as 333.435 would be cut to 60 by the clamp, so the sign matters.
    EXPECT_NEAR(tps->addedLookPitch, -26.565f, 1e-2f);
    rt.Step();
    EXPECT_NEAR(tps->addedLookPitch, -26.565f, 1e-2f);  // not swung to the 60 degree downward limit
    EXPECT_LT(glm::length(camT->localPosition() - Vector3(0, 0.5f, -4)), 1e-5f);

    // A timed blend leaves the camera where it was in its first frame.
    Vector3 before = camT->position();
    tps->Blend({1, 0, 0}, 1.5f);
    EXPECT_LT(glm::length(camT->position() - before), 1e-4f);
    // 100 steps of 0.02 s are 2 s, enough to run past the end of the 1.5 s blend.
    rt.Steps(100, 0.02);
    EXPECT_NEAR(tps->addedLookYaw, 90, 1e-3f);
    EXPECT_LT(glm::length(camT->localPosition() - Vector3(0, 0.5f, -4)), 1e-4f);

    // Disabling it mid-blend stops the blend where it is.
    tps->Blend({0, 0, 1}, 1.5f);
    // This is 0.4 s into a 1.5 s blend, so a blend that kept running would move the camera during
    // the steps that follow the disabling.
    rt.Steps(20, 0.02);
    tps->SetEnabled(false);
    Vector3 stopped = camT->localPosition();
    rt.Steps(50, 0.02);
    EXPECT_EQ(camT->localPosition(), stopped);
}

TEST_F(CameraTest, AntiClipKeepsTheCameraInFrontOfAWall) {
    tps->Blend({0, 0, 1}, 0);
    rt.Step();
    EXPECT_NEAR(camT->position().z, -4, 1e-4f);
    auto* wall = SceneObject::Create("Wall");
    wall->transform().SetPosition({0, 1.5f, -4});
    // The wall is 0.5 deep around z = -4, so its near face is at -3.75 and the camera's rest
    // position lies inside it.
    wall->AddComponent<BoxCollider>()->SetSize({10, 10, 0.5f});
    rt.Steps(3);
    EXPECT_GT(collision->isOverlap, 0);
    EXPECT_NEAR(camT->position().z, -3.75f + collision->offset, 5e-3f);  // in front of the wall's face
    // The wall is destroyed rather than moved away, and the camera must still return to its full
    // distance.
    DestroyImmediate(wall);
    rt.Steps(3);
    EXPECT_NEAR(camT->position().z, -4, 1e-4f);
}

}  // namespace
