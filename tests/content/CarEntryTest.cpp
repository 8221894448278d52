/*
 * Runs the way from walking to driving and back out again on the loaded track scene, stepped by
 * hand in fixed frames. The fixture's helpers build on each other: Load picks the character and a
 * car, WalkToTheCarAndGetIn starts the entry, and GetIn waits until the car can be driven. The
 * tests then look at the same scene objects through the fixture's raw pointers, which Load fills,
 * so Load has to come first. Mode, level indices and the win and lose events are statics that
 * outlive a scene, which is why they are set before the load and put back after the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/Content.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/BehaviourFallLite.hpp"
#include "game/character/CarInteractor.hpp"
#include "game/character/RagdollController.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSController.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/util/GameUtility.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

constexpr double kFrame = 1.0 / 60;

// Signed yaw of the door in degrees. A raw angle of 350 comes back as -10, so a door that swings
// either way can be measured from 0. A car without a door also reads 0, so it is the check for
// more than 10 degrees that shows a door moved.
float DoorAngle(const CarInteractable& car) {
    Transform* door = car.door();
    float a = door ? Quat::EulerAngles(door->localRotation()).y : 0.f;
    return a > 180 ? a - 360 : a;
}

// Level 1 of the track scene with the first character chosen and walking.
class CarEntry : public ::testing::Test {
protected:
    void Load(BrontixMode mode) {
        content::RegisterScenes();
        content::Install();
        // Needed on every load, not just once per test: the fall test loads Track and then Ramp,
        // and the loss of the first pass must not count in the second.
        TrackLevelGlobalEvent::ResetStatics();
        TrackGamePlay::gameMode = mode;
        TrackGamePlay::trackLevelIndex = TrackGamePlay::rampLevelIndex = 0;
        content::TrackAutoPlayer::enabled = false;
        rt.runtime().LoadScene("Track");
        rt.Steps(5, kFrame);
        gp = FindFirstObjectOfType<TrackGamePlay>();
        ASSERT_NE(gp, nullptr);
        gp->ChooseCharacter(0);
        rt.Steps(3, kFrame);  // the ragdoll binds a frame after the choice
        interactor = gp->currentInteractor.Get();
        walker = gp->currentTPSController.Get();
        ASSERT_TRUE(interactor && walker && walker->ragdollController.Get());
        // The second slot's car.
        ASSERT_GE(gp->carControllers.size(), 2u);
        // Index 1 is the second slot, hence the check for at least two cars above. This is only
        // the car aimed for; GetIn may replace it.
        car = gp->carControllers[1].Get();
        ASSERT_NE(car, nullptr);
        door = GameUtility::GetCarInteractable(*car);
        ASSERT_NE(door, nullptr);
    }
    void TearDown() override {
        // The Ramp tests leave the static mode on Ramp, and a later test in the same process would
        // start from it.
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackLevelGlobalEvent::ResetStatics();
    }
    // Puts the character behind the car, inside its enter volume, and presses enter.
    void WalkToTheCarAndGetIn() {
        Vector3 behind = car->transform().TransformPoint({0, 0, -3.2f});
        // The point behind the car is taken at the car's own height, so the walker's height is
        // kept; otherwise the move would also lift him or sink him into the ground.
        behind.y = walker->transform().position().y;
        walker->transform().SetPosition(behind);
        // The list is filled while frames run, not by the move itself, so the enter press has to
        // wait until a car is in it.
        ASSERT_TRUE(rt.StepUntil([&] { return !interactor->carInteractables.empty(); }, 1, kFrame));
        // The handler already in place is kept and called from the new one, so the test can count
        // entries without cutting off the game's own reaction. Calling this helper twice would
        // wrap the wrapper and count each entry twice.
        auto forward = interactor->OnEnterCar;
        interactor->OnEnterCar = [this, forward](CarInteractor* who, KVD_CarController* c) {
            ++entered;
            enteredCar = c;
            forward(who, c);
        };
        interactor->EnterCar();
    }
    // Everything up to the enter-done event, in whichever car's volume came first.
    void GetIn() {
        WalkToTheCarAndGetIn();
        ASSERT_TRUE(rt.StepUntil([&] { return interactor->isAttachedToCar; }, 10, kFrame));
        ASSERT_NE(enteredCar, nullptr);
        // The car that was really entered becomes the player's car, because the rival loops skip
        // exactly this pointer. door is not looked up again and still belongs to the car Load
        // chose.
        car = enteredCar;
        // Being attached comes before being able to drive, so this is a second wait and not part
        // of the first.
        ASSERT_TRUE(rt.StepUntil([&] { return car->canControl; }, 4, kFrame));
    }

    // Declared before the pointers, which own nothing and are valid only while the scene loaded in
    // this runtime lives. GoogleTest builds a new fixture for each test, so they start out null
    // again.
    test::Runtime rt;
    TrackGamePlay* gp = nullptr;
    CarInteractor* interactor = nullptr;
    TPSController* walker = nullptr;
    KVD_CarController* car = nullptr;
    CarInteractable* door = nullptr;
    // Counts calls of OnEnterCar. It is checked on attaching and again once the car drives, so a
    // second call in between would show.
    int entered = 0;
    KVD_CarController* enteredCar = nullptr;
};

// Follows one entry in order: walk, clip, door, control, drive. Each wait begins where the last
// one ended, so moving a step would let a later wait miss its moment.
TEST_F(CarEntry, WalksToTheDoorOpensItGetsInAndTheCarTakesOver) {
    Load(BrontixMode::Track);
    WalkToTheCarAndGetIn();
    EXPECT_TRUE(interactor->isEnteringVehicle);
    EXPECT_FALSE(walker->enabled());
    // The walker really walks around the car: it leaves the rear, then reaches the stand point.
    ASSERT_TRUE(rt.StepUntil([&] { return interactor->isAttachedToCar; }, 10, kFrame));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(enteredCar, car);
    EXPECT_LT(Vec3::Distance(walker->transform().position(), door->interactTransformation->position()), 0.05f);
    Animator* animator = interactor->animator.Get();
    ASSERT_NE(animator, nullptr);
    rt.Step(kFrame);
    // Depending on how far the blend has come, the clip is either the state being blended to or
    // already the current one, so both count.
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("EnterCar") ||
                animator->GetCurrentAnimatorStateInfo().IsName("EnterCar"));

    // The door follows the hand between the two clip events, then closes back to rest.
    ASSERT_TRUE(rt.StepUntil([&] { return door->isOpenningDoor; }, 1.5, kFrame));
    ASSERT_TRUE(rt.StepUntil([&] { return !door->isOpenningDoor; }, 1.5, kFrame));
    // Read in the frame the flag drops, when the hand lets go of the door. The same angle ten
    // frames later shows that letting go leaves the door open and that closing is a separate,
    // later move.
    const float opened = DoorAngle(*door);
    EXPECT_GT(std::abs(opened), 10.f);
    rt.Steps(10, kFrame);
    EXPECT_NEAR(DoorAngle(*door), opened, 0.01f);

    ASSERT_TRUE(rt.StepUntil([&] { return car->canControl; }, 3, kFrame));
    EXPECT_FALSE(animator->enabled());
    rt.Steps(30, kFrame);
    EXPECT_NEAR(DoorAngle(*door), 0, 0.01f);
    EXPECT_EQ(entered, 1);

    // Seated: the glue keeps the pose relative to the car while it drives off.
    const Quaternion carRotation = car->transform().rotation();
    // The offset is turned into the car's own axes, so driving and steering cancel out. With the
    // car facing +z and the character 0.4 to its left it is (-0.4, 0, 0); after a quarter turn to
    // +x the world offset is (0, 0, 0.4), and the inverse rotation gives (-0.4, 0, 0) again.
    const Vector3 seat = Quat::Inverse(carRotation) * (walker->transform().position() - car->transform().position());
    const Vector3 start = car->transform().position();
    // The driving HUD comes up 2 s after the walk ended; the thumb goes on the gas.
    KVDUIController* hud = nullptr;
    // The condition stores what it finds, so hud is already filled when the wait succeeds.
    ASSERT_TRUE(rt.StepUntil([&] { return (hud = FindFirstObjectOfType<KVDUIController>()) != nullptr; }, 2, kFrame));
    EXPECT_EQ(hud->carInteractor.Get(), interactor);
    hud->PressGas(true);
    // The gas is never released, so the car pulls for the whole 150 frames, 2.5 s.
    rt.Steps(150, kFrame);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_GT(Vec3::Distance(car->transform().position(), start), 0.5f);
    const Vector3 now = Quat::Inverse(car->transform().rotation()) *
                        (walker->transform().position() - car->transform().position());
    EXPECT_LT(glm::length(now - seat), 1e-3f);
}

// A pause while driving hides the driving HUD; continuing brings the same one back.
TEST_F(CarEntry, ContinueAfterAPauseShowsTheDrivingHudAgain) {
    Load(BrontixMode::Track);
    GetIn();
    KVDUIController* hud = nullptr;
    ASSERT_TRUE(rt.StepUntil([&] { return (hud = FindFirstObjectOfType<KVDUIController>()) != nullptr; }, 3, kFrame));
    gp->PauseGame();
    EXPECT_FALSE(hud->sceneObject().activeSelf());
    gp->Continue();
    // Asked through the pointer taken before the pause, so a newly made HUD would not satisfy it;
    // the count below rules out a second one beside it.
    EXPECT_TRUE(hud->sceneObject().activeSelf());
    EXPECT_EQ(FindObjectsOfType<KVDUIController>(true).size(), 1u);
}

TEST_F(CarEntry, TrackRivalsStartUnderTheirDriversWithGasInAHalfToFull) {
    Load(BrontixMode::Track);
    GetIn();
    // Holds only when every rival can drive in the same frame. A rival with no CarAIHandler keeps
    // it false, so that case ends as a timeout here.
    ASSERT_TRUE(rt.StepUntil(
        [&] {
            for (auto& c : gp->carControllers)
                if (auto* rival = c.Get(); rival && rival != car) {
                    auto* ai = dynamic_cast<CarAIHandler*>(rival->carAIHandler.Get());
                    if (!ai || !ai->canDrive) return false;
                }
            return true;
        },
        5, kFrame));
    int rivals = 0;
    for (auto& c : gp->carControllers) {
        KVD_CarController* rival = c.Get();
        // Empty slots and the player's own car are no rivals. car is the one GetIn settled on,
        // which need not be slot 1.
        if (!rival || rival == car) continue;
        auto* ai = dynamic_cast<CarAIHandler*>(rival->carAIHandler.Get());
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->playerCarController.Get(), car);
        EXPECT_TRUE(rival->isAI);
        EXPECT_GE(ai->gasInput, 0.5f);
        EXPECT_LE(ai->gasInput, 1.f);
        ++rivals;
    }
    // Without this, a list holding no rivals would pass, since the loop above would check nothing.
    EXPECT_GE(rivals, 3);
    EXPECT_FALSE(car->isAI);
}

TEST_F(CarEntry, RampRivalsStayParked) {
    Load(BrontixMode::Ramp);
    GetIn();
    // 300 frames are 5 s, time enough for a rival that wanted to start. One without a CarAIHandler
    // counts as parked too.
    rt.Steps(300, kFrame);
    for (auto& c : gp->carControllers)
        if (auto* rival = c.Get(); rival && rival != car) {
            auto* ai = dynamic_cast<CarAIHandler*>(rival->carAIHandler.Get());
            EXPECT_TRUE(!ai || !ai->canDrive) << rival->sceneObject().name;
        }
}

TEST_F(CarEntry, JumpsOutOnlyAboveSeventyFiveKilometresAnHour) {
    Load(BrontixMode::Track);
    GetIn();
    RagdollController* ragdoll = walker->ragdollController.Get();
    // Written straight to the readout with no step before ExitCar, so exactly 75 is tested: the
    // limit itself is still too slow, and the refused exit must leave everything as it was.
    car->speed = 75;
    EXPECT_FALSE(interactor->ExitCar());
    EXPECT_TRUE(interactor->isAttachedToCar);
    EXPECT_FALSE(ragdoll->sceneObject().activeInHierarchy());

    // 21.5 m/s times 3.6 is 77.4 km/h, so the body's velocity and the speed set below tell the
    // same story.
    const Vector3 velocity = car->transform().forward() * 21.5f;
    car->rigid->SetVelocity(velocity);
    car->speed = 77.4f;
    // Taken before the exit, so the expected throw uses the car's pose at the moment of the jump.
    const Vector3 right = car->transform().right();
    ASSERT_TRUE(interactor->ExitCar());
    EXPECT_FALSE(interactor->isAttachedToCar);
    EXPECT_TRUE(ragdoll->sceneObject().activeInHierarchy());
    EXPECT_FALSE(walker->enabled());
    EXPECT_FALSE(interactor->characterController->enabled());
    EXPECT_FALSE(CameraHandleManager::kvdCamera->sceneObject().activeInHierarchy());
    TPSCamera* tps = CameraHandleManager::tpsCamera.Get();
    ASSERT_NE(tps, nullptr);
    EXPECT_TRUE(tps->sceneObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(tps->blendTween.Duration(), 1.5f);

    // One frame later (held still, so no physics step blurs it) every muscle has gained the throw.
    std::vector<Vector3> before;
    for (auto& m : ragdoll->muscles) before.push_back(m.rigidbody->velocity());
    Time::SetTimeScale(0);
    rt.Step(kFrame);
    Time::SetTimeScale(1);
    // Three quarters of the car's velocity plus 5 m/s to its left. For a car facing +z at 21.5 m/s
    // that is (-5, 0, 16.125), added to what each muscle already had.
    const Vector3 thrown = velocity * 0.75f - right * 5.f;
    for (size_t i = 0; i < ragdoll->muscles.size(); ++i)
        EXPECT_LT(glm::length(ragdoll->muscles[i].rigidbody->velocity() - (before[i] + thrown)), 1e-3f)
            << ragdoll->muscles[i].name;

    // Car and ragdoll ignore each other for 0.25 s, then collide again.
    auto ignored = [&] {
        // Gives 1 when every pair is ignored, 0 when none is, and -1 for a mix, so a half-done
        // switch fails either check. No pairs at all also gives 0, which the first check for 1
        // rules out.
        int pairs = 0, ignoring = 0;
        for (auto& a : car->GetComponent<CarVisualKeeper>()->meshColliders)
            for (auto& b : ragdoll->colliders) {
                ++pairs;
                ignoring += Physics::GetIgnoreCollision(*a, *b);
            }
        return pairs > 0 && ignoring == pairs ? 1 : ignoring == 0 ? 0 : -1;
    };
    EXPECT_EQ(ignored(), 1);
    // 23 steps of 0.01 s make 0.23 s, just short of the limit; three more make 0.26 s, just past
    // it. The frame stepped at time scale 0 adds nothing.
    rt.Steps(23, 0.01);
    EXPECT_EQ(ignored(), 1);
    rt.Steps(3, 0.01);
    EXPECT_EQ(ignored(), 0);
}

// Track: the first contact of a muscle with the world loses the level, once; Ramp: contacts
// never kill.
TEST_F(CarEntry, AFallKillsByTheModesRules) {
    for (BrontixMode mode : {BrontixMode::Track, BrontixMode::Ramp}) {
        SCOPED_TRACE(mode == BrontixMode::Track ? "Track" : "Ramp");
        Load(mode);
        int losses = 0, wins = 0;
        auto lose = TrackLevelGlobalEvent::OnLose.Add([&] { ++losses; });
        auto win = TrackLevelGlobalEvent::OnWin.Add([&] { ++wins; });
        RagdollController* ragdoll = walker->ragdollController.Get();
        BehaviourFallLite* fall = ragdoll->fallLite.Get();
        ASSERT_NE(fall, nullptr);
        walker->transform().SetPosition(walker->transform().position() + Vector3(0, 2.5f, 0));
        walker->ForceActiveRagdoll();
        ragdoll->ApplyVelocity({0, -4, 0});  // thrown down, so the fall never reads as lying still
        // Landed: the hips' fall is stopped by the ground.
        Rigidbody* hips = ragdoll->muscles[0].rigidbody.Get();
        // A loss ends the wait as well, because in Track the first contact may decide the level
        // before the hips slow down.
        ASSERT_TRUE(rt.StepUntil([&] { return hips->velocity().y > -1.f || losses > 0; }, 3, kFrame));
        // A few more frames let further limbs touch the ground; the count must stay at one.
        rt.Steps(3, kFrame);
        if (mode == BrontixMode::Track) {
            EXPECT_EQ(losses, 1);
            EXPECT_TRUE(rt.logs().Contains("Track level 1 lost"));
            // A win reported after the loss must neither reach the listeners nor set the flag.
            TrackLevelGlobalEvent::NotifyEventWin();
            EXPECT_EQ(wins, 0);
            EXPECT_FALSE(TrackLevelGlobalEvent::win);
        } else {
            EXPECT_EQ(losses, 0);
            EXPECT_TRUE(fall->isAlive);
            EXPECT_FLOAT_EQ(ragdoll->muscleWeight, 1.f);
            // What ends a Ramp fall is lying still.
            EXPECT_TRUE(rt.StepUntil([&] { return losses > 0; }, 3, kFrame));
            EXPECT_EQ(losses, 1);
        }
        // Both handlers hold references to counters that live for this pass only, so they must be
        // removed before the pass ends.
        TrackLevelGlobalEvent::OnLose.Remove(lose);
        TrackLevelGlobalEvent::OnWin.Remove(win);
        car = nullptr;
    }
}

}  // namespace
