/*
 * Checks the chase camera rig: touch look, following, blending, speed-dependent damping and the
 * trigger volumes that change its settings. The fixture puts together a root, a pivot and a
 * camera, points the rig at a floating car and gives it a known resting offset that most
 * expectations refer back to. Motion is checked by stepping the runtime, while the volumes are
 * driven by calling their trigger methods with the car's colliders. The rig is also published
 * through a static pointer, which the fixture clears again on teardown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputDriver.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/CameraVolumes.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/game/vehicle/VehicleTestCar.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using vehicle_test::FloatingCar;

namespace {

class ChaseCamera : public ::testing::Test {
protected:
    ChaseCamera() {
        Input::Current().SetScreenSize(1920, 1080);
        car = FloatingCar("Player", {0, 1, 0});
        auto* root = SceneObject::Create("KVDCamera");
        auto* pivot = SceneObject::Create("Pivot", &root->transform());
        auto* cam = SceneObject::Create("Camera", &pivot->transform());
        cam->AddComponent<Camera>();
        collision = pivot->AddComponent<CameraCollision>();
        rig = root->AddComponent<KVDCamera>();
        rig->cameraPivotTransform = &pivot->transform();
        rig->Awake();
        rig->SetTarget(car);
        // The arguments are distance, side and height, so the pivot rests at local (0, 3.25,
        // -6.25): side, height, then distance behind the rig. The blend and volume tests expect
        // these numbers back.
        rig->ResetState(6.25f, 0, 3.25f);
        CameraHandleManager::kvdCamera = rig;
    }
    // The pointer is static and would outlive the rig. The destructor body runs before the members
    // are destroyed, so it is cleared while `rt` is still alive.
    ~ChaseCamera() override { CameraHandleManager::kvdCamera = nullptr; }
    // Declared first, so the runtime exists before the driver and before the constructor body
    // creates objects, and it is destroyed last.
    test::Runtime rt;
    InputDriver driver;
    KVD_CarController* car;
    CameraCollision* collision;
    KVDCamera* rig;
};

}  // namespace

TEST_F(ChaseCamera, TouchOnAHudButtonDoesNotTurnTheViewASecondFingerDoes) {
    car->rigid.Get()->SetVelocity({0, 0, 20});
    auto* canvas = uitest::MakeCanvas("HUD");
    uitest::MakeImage("Gas", canvas->transform(), {200, 200}, {700, -300});
    // Finger 0 lands on the centre of the Gas image, so the press belongs to the button. Dragging
    // it to the middle of the screen afterwards must still leave the look yaw at exactly 0.
    driver.TouchDown(0, uitest::Screen({700, -300}));
    rt.Step(0.02f);
    driver.TouchMove(0, uitest::Screen({0, 0}));
    rt.Step(0.02f);
    EXPECT_EQ(rig->addedLookYaw, 0);
    driver.TouchDown(1, {400, 500});
    rt.Step(0.02f);
    driver.TouchMove(1, {420, 500});
    rt.Step(0.02f);
    // The 20 is the second finger's travel in pixels, from x = 400 to 420, giving a yaw of 0.02 *
    // 20 * 10 = 4. Finger 0 is still down and adds nothing.
    EXPECT_NEAR(rig->addedLookYaw, 0.02f * 20 * 10, 1e-3f);
    float held = rig->addedLookYaw;
    rt.Step(0.02f);  // held still: offsets stay
    EXPECT_EQ(rig->addedLookYaw, held);
    driver.TouchUp(1);
    driver.TouchUp(0);
    // Both fingers are up, so the yaw of 4 has 120 * 0.02 = 2.4 s to fade back to zero.
    rt.Steps(120, 0.02f);
    EXPECT_NEAR(rig->addedLookYaw, 0, 0.05f);  // back along the shortest angle
}

// The car is moved by its transform and has been given no velocity, so there is no direction of
// travel to turn towards. The rig has to reach the new position within one step and still face +X,
// where Blend pointed it.
TEST_F(ChaseCamera, AtAStandstillTheRigFollowsThePositionAndKeepsItsDirection) {
    rig->Blend(Vector3(1, 0, 0));
    rt.Step(0.02f);
    car->transform().SetPosition({5, 1, 5});
    rt.Step(0.02f);
    EXPECT_LT(Vec3::Distance(rig->transform().position(), Vector3(5, 1, 5)), 1e-4f);
    EXPECT_LT(Vec3::Angle(rig->transform().forward(), Vector3(1, 0, 0)), 0.5f);
}

TEST_F(ChaseCamera, BlendKeepsTheFirstPictureAndZeroSnapsToRest) {
    auto* pivot = rig->cameraPivotTransform.Get();
    pivot->SetPosition({-3, 4, -2});
    pivot->SetRotation(Quat::LookRotation({1, -0.5f, 1}));
    Vector3 before = pivot->position();
    Quaternion beforeRot = pivot->rotation();
    // Starting a timed blend must leave the pivot's world pose as it was, or the picture would
    // jump. The 100 steps that follow are 2 s, longer than the 1.5 s blend, so the pivot has
    // reached its rest by then.
    rig->Blend(1.5f);
    EXPECT_LT(Vec3::Distance(pivot->position(), before), 1e-4f);
    EXPECT_LT(Quat::Angle(pivot->rotation(), beforeRot), 0.01f);
    rt.Steps(100, 0.02f);
    EXPECT_LT(Vec3::Distance(pivot->localPosition(), Vector3(0, 3.25f, -6.25f)), 1e-3f);

    pivot->SetLocalPosition({9, 9, 9});
    // A zero duration has to place the pivot at once, with no step in between. The position held
    // by the collision component must change with it, so that both agree on the resting place.
    rig->Blend(0.f);
    EXPECT_LT(Vec3::Distance(pivot->localPosition(), Vector3(0, 3.25f, -6.25f)), 1e-5f);
    EXPECT_EQ(collision->localPosition, Vector3(0, 3.25f, -6.25f));
}

// The factor is 1 - exp(-dt * rate). With dt = 0.02 and a base of 3, the rate is 3 at speed 3, 6
// at 49 (midway between 3 and 95) and 9 at 95, giving exponents 0.06, 0.12 and 0.18. The cases 0
// and 300 show that it is held at both ends.
TEST(ChaseCameraDamping, FollowsTheSpeedCurve) {
    struct Case {
        float v, expected;
    };
    for (Case c : {Case{3, 1 - std::exp(-0.06f)}, Case{49, 1 - std::exp(-0.12f)}, Case{95, 1 - std::exp(-0.18f)},
                   Case{300, 1 - std::exp(-0.18f)}, Case{0, 1 - std::exp(-0.06f)}})
        EXPECT_NEAR(KVDCamera::DampingFactor(0.02f, 3, c.v), c.expected, 1e-6f) << "v " << c.v;
}

TEST_F(ChaseCamera, WithoutATargetTheRigSkipsItsUpdate) {
    rig->target = nullptr;
    rig->transform().SetPosition({1, 2, 3});
    rt.Steps(3, 0.02f);
    EXPECT_EQ(rig->transform().position(), Vector3(1, 2, 3));
}

TEST_F(ChaseCamera, OffsetVolumeReactsToThePlayersCarOnlyAndRestoresOnItsLastExit) {
    auto* volume = SceneObject::Create("Tunnel")->AddComponent<CarVolumeChangeKVDCamera>();
    volume->distance = 6;
    volume->height = 3;
    // Switched on beforehand so that both the switch-off inside the volume and its restoration can
    // be seen.
    rig->collisionEnabled = true;
    auto* rival = FloatingCar("Rival", {10, 1, 0});
    auto& rivalBox = *rival->GetComponent<BoxCollider>();
    volume->OnTriggerEnter(rivalBox);
    EXPECT_EQ(rig->distance, 6.25f);

    auto& box = *car->GetComponent<BoxCollider>();
    auto* second = car->sceneObject().AddComponent<BoxCollider>();  // a car has several colliders
    volume->OnTriggerEnter(box);
    // The second collider of the same car must not save the settings again: by now they read 6 and
    // 3, and the last exit would restore those in place of 6.25 and 3.25.
    volume->OnTriggerEnter(*second);
    EXPECT_EQ(rig->distance, 6);
    EXPECT_EQ(rig->height, 3);
    EXPECT_FALSE(rig->collisionEnabled);
    volume->OnTriggerExit(box);
    EXPECT_EQ(rig->distance, 6);  // one collider still inside
    volume->OnTriggerExit(*second);
    EXPECT_EQ(rig->distance, 6.25f);
    EXPECT_EQ(rig->side, 0);
    EXPECT_EQ(rig->height, 3.25f);
    EXPECT_TRUE(rig->collisionEnabled);
    // The rival never counted on entry, so its exit must not disturb the restored values.
    volume->OnTriggerExit(rivalBox);
    EXPECT_EQ(rig->distance, 6.25f);
}

TEST_F(ChaseCamera, PitchVolumeRestoresTheBaseValueNotTheOneReadMidTween) {
    auto* volume = SceneObject::Create("Ramp")->AddComponent<CarVolumeCameraPitch>();
    volume->addedValue = 10;
    auto& box = *car->GetComponent<BoxCollider>();
    volume->OnTriggerEnter(box);
    rt.Steps(25, 0.02f);  // half-way up
    // Leaves after 0.5 s, with the tween still between the base of 15 and the target of 25. Taking
    // the current value as the base would make the pitch limit drift a little with each pass; it
    // must end at 15.
    volume->OnTriggerExit(box);
    rt.Steps(150, 0.02f);
    EXPECT_NEAR(rig->maxTargetSpeedLookPitch, 15, 1e-3f);
}

TEST_F(ChaseCamera, SpiralVolumeTiltsTheOffsetWithThePath) {
    auto* o = SceneObject::Create("Spiral");
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->SetRadius(20);
    sphere->SetIsTrigger(true);
    auto* spiral = o->AddComponent<CarVolumeKVDCameraSpiral>();
    // The radii are worked out from the sphere, so its radius has to be set first: 20 gives a
    // trigger radius of 19, and full blending starts at half of that, 9.5.
    spiral->Awake();
    EXPECT_FLOAT_EQ(spiral->triggerRadius, 19);
    EXPECT_FLOAT_EQ(spiral->fullBlendRadius, 9.5f);
    Quaternion rolled = Quat::AngleAxis(90, {0, 0, 1});
    // At the rim the path's roll has no influence and the offset is plain (0, 2, 0). At 9.5 the
    // roll applies in full: 90 degrees about Z turns up into (-1, 0, 0), so the height part
    // becomes 0 and the side part, mirrored, becomes 2.
    Vector3 rim = spiral->OffsetFor(19, rolled);
    EXPECT_LT(Vec3::Distance(rim, Vector3(0, 2, 0)), 1e-4f);
    Vector3 inner = spiral->OffsetFor(9.5f, rolled);
    Vector3 u = rolled * Vector3(0, 1, 0);
    EXPECT_NEAR(inner.y, 0, 1e-4f);
    EXPECT_NEAR(inner.x, -2 * u.x, 1e-4f);

    auto& box = *car->GetComponent<BoxCollider>();
    // Places the car 9.5 from the spiral's centre, where the blend is full, so the rig's side must
    // equal `inner.x`.
    car->transform().SetPosition({9.5f, 0, 0});
    car->currentPathRotation = rolled;
    car->isFollowingPath = false;
    spiral->OnTriggerStay(box);
    EXPECT_EQ(rig->distance, 6.25f);  // not on a path: ignored
    car->isFollowingPath = true;
    spiral->OnTriggerStay(box);
    EXPECT_EQ(rig->distance, 5);
    EXPECT_NEAR(rig->side, inner.x, 1e-3f);
}
