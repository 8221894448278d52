#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Boot.hpp"
#include "content/Content.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "content/track/TrackLevels.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/render/Camera.hpp"
#include "game/character/CarInteractable.hpp"
#include "game/character/CarInteractor.hpp"
#include "game/character/TPSController.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/ads/MDRController.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/GameStartup.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"
#include "tests/support/TrackSceneRun.hpp"

using namespace eng;

namespace {

struct LevelCase {
    BrontixMode mode;
    int index;
};

std::vector<LevelCase> EveryLevel() {
    std::vector<LevelCase> all;
    for (BrontixMode mode : {BrontixMode::Track, BrontixMode::Ramp})
        for (int i = 0; i < static_cast<int>(content::TrackLevelDescriptions(mode).size()); ++i) all.push_back({mode, i});
    return all;
}

// Frames tick at n/60 s exactly, as the program's headless clock does: a summed 1/60 drifts off the
// fixed-step boundaries and the run would no longer be the one the program plays.
class TrackPlay : public ::testing::Test, protected eng::test::TrackSceneRun {
protected:
    void SetUp() override { ResetStatics(); }
    void TearDown() override {
        ResetStatics();
        ResetTrackStatics();
    }
    // The Track scene started as the program starts it, after the boot.
    TrackGamePlay* Start() {
        content::StartScene(rt.runtime(), "Track");
        for (int i = 0; i < 10 * 60 && !FindFirstObjectOfType<TrackGamePlay>(); ++i) Frame();
        Frame();
        return FindFirstObjectOfType<TrackGamePlay>();
    }
    static void ResetStatics() {
        UserData::ResetStatics();
        Analytics::TrackerController::_instance = {};
        Analytics::Tracker::RemoveAllOnFirebaseReady();
        RemoteConfigControl::ResetStatics();
        GameStartup::ResetStatics();
        Mediora::MDRController::ResetStatics();
    }
};

class TrackLevelPlay : public TrackPlay, public ::testing::WithParamInterface<LevelCase> {};

// What the run showed of the way into the car, frame by frame.
struct EntryWatch {
    bool walkedByStick = false;   // the character moved under the joystick before the enter tap
    bool walkedTheRoute = false;  // then on its own path round the car
    bool enterAnimation = false;
    bool attachedAtTheDoor = false;
    float doorOpened = 0;         // the widest the door swung, degrees
    int enteredCount = 0;

    void Look(TrackGamePlay& gp) {
        TPSController* walker = gp.currentTPSController.Get();
        CarInteractor* interactor = gp.currentInteractor.Get();
        if (!walker || !interactor) return;
        if (auto* in = walker->input.Get(); in && !interactor->isEnteringVehicle && Vec2::SqrMagnitude(in->move) > 0.5f)
            walkedByStick = true;
        walkedTheRoute |= interactor->isEnteringVehicle && walker->isFollowingPath;
        if (Animator* a = interactor->animator.Get(); a && a->enabled())
            enterAnimation |= a->GetCurrentAnimatorStateInfo().IsName("EnterCar") ||
                              a->GetNextAnimatorStateInfo().IsName("EnterCar");
        CarInteractable* door = interactor->currentCarInteractable.Get();
        if (interactor->isAttachedToCar && !attachedAtTheDoor && door && door->interactTransformation)
            attachedAtTheDoor = Vec3::Distance(walker->transform().position(), door->interactTransformation->position()) < 0.1f;
        if (door) doorOpened = std::max(doorOpened, std::abs(DoorAngle(*door)));
    }
    static float DoorAngle(const CarInteractable& car) {
        Transform* door = car.door();
        float a = door ? Quat::EulerAngles(door->localRotation()).y : 0.f;
        return a > 180 ? a - 360 : a;
    }
};

// The automated player of every level plays it as a person does: it chooses a character, walks it
// with the joystick to a car, taps enter, and the character takes its way round the car to the
// door, opens it, gets in and closes it; the car is handed over and, in Track mode, the rivals set
// off under their drivers. Then full gas along the path to the finish; the win comes once.
TEST_P(TrackLevelPlay, AutomatedPlayerGetsInAndReachesTheFinish) {
    const LevelCase c = GetParam();
    content::RegisterScenes();
    content::Install();
    content::TrackAutoPlayer::enabled = true;
    TrackGamePlay::gameMode = c.mode;
    (c.mode == BrontixMode::Track ? TrackGamePlay::trackLevelIndex : TrackGamePlay::rampLevelIndex) = c.index;
    int wins = 0;
    bool controlAtWin = false;
    TrackGamePlay* gpAtWin = nullptr;
    // The car as it crossed the finish (the win camera's seconds may move it on).
    auto token = TrackLevelGlobalEvent::OnWin.Add([&] {
        ++wins;
        if (gpAtWin)
            if (auto* car = gpAtWin->currentCarController.Get()) controlAtWin = car->canControl;
    });
    auto* gp = Start();
    ASSERT_NE(gp, nullptr);
    gpAtWin = gp;
    std::vector<Vector3> starts;
    for (auto& car : gp->carControllers) starts.push_back(car ? car->transform().position() : Vector3(0.f));

    EntryWatch watch;
    bool hooked = false;
    // The chase camera stays behind the car it follows; only walls (loops, tubes) may pull it in for
    // moments, never the car itself or the level's volumes for the rest of the drive.
    int driven = 0, closeFrames = 0;
    while (!content::TrackAutoPlayer::finished && frame_ < 180 * 60) {
        Frame();
        if (!hooked && gp->currentInteractor) {
            hooked = true;
            auto forward = gp->currentInteractor->OnEnterCar;
            gp->currentInteractor->OnEnterCar = [&watch, forward](CarInteractor* who, KVD_CarController* car) {
                ++watch.enteredCount;
                forward(who, car);
            };
        }
        watch.Look(*gp);
        KVD_CarController* car = gp->currentCarController.Get();
        Camera* camera = Camera::main();
        if (!car || !car->canControl || !camera || ++driven < 180) continue;
        closeFrames += Vec3::Distance(camera->transform().position(), car->transform().position()) < 2.5f;
    }
    const bool done = content::TrackAutoPlayer::finished;
    for (int i = 0; i < 60; ++i) Frame();
    TrackLevelGlobalEvent::OnWin.Remove(token);
    // On a Ramp start the character already stands in its car's enter volume.
    if (c.mode == BrontixMode::Track) {
        EXPECT_TRUE(watch.walkedByStick);
    }
    EXPECT_TRUE(watch.walkedTheRoute);
    EXPECT_EQ(watch.enteredCount, 1);
    EXPECT_TRUE(watch.enterAnimation);
    EXPECT_TRUE(watch.attachedAtTheDoor);
    EXPECT_GT(watch.doorOpened, 10.f);
    ASSERT_TRUE(done) << "level " << c.index + 1 << " not finished";
    EXPECT_EQ(wins, 1);
    KVD_CarController* car = gp->currentCarController.Get();
    ASSERT_NE(car, nullptr);
    CarInteractor* interactor = gp->currentInteractor.Get();
    ASSERT_NE(interactor, nullptr);
    EXPECT_TRUE(interactor->isAttachedToCar);
    EXPECT_EQ(interactor->carController.Get(), car);
    ASSERT_NE(interactor->currentCarInteractable.Get(), nullptr);
    EXPECT_NEAR(EntryWatch::DoorAngle(*interactor->currentCarInteractable), 0, 0.01f);  // shut behind it
    EXPECT_FALSE(car->isAI);
    EXPECT_TRUE(controlAtWin);
    int racing = 0;
    for (size_t slot = 0; slot < gp->carControllers.size(); ++slot) {
        auto* rival = gp->carControllers[slot].Get();
        if (!rival || rival == car) continue;
        auto* ai = dynamic_cast<CarAIHandler*>(rival->carAIHandler.Get());
        racing += rival->isAI && ai && ai->playerCarController.Get() == car &&
                  Vec3::Distance(rival->transform().position(), starts[slot]) > 50;
    }
    EXPECT_LT(closeFrames * 10, driven) << closeFrames << " of " << driven << " frames with the camera in the car";
    if (c.mode == BrontixMode::Track) EXPECT_GE(racing, 3);
    else EXPECT_EQ(racing, 0);
}

// Without the automated player the level opens with its fly-through, which ends facing the first
// character, ready for the choice.
TEST_F(TrackPlay, TheIntroEndsAtTheFirstCharactersSelectView) {
    content::RegisterScenes();
    content::Install();
    auto* gp = Start();
    ASSERT_NE(gp, nullptr);
    ASSERT_EQ(gp->characters.size(), 4u);
    Vector3 position;
    Quaternion rotation;
    gp->GetCameraTransformationSelectCharacter(0, position, rotation);
    auto atSelectView = [&] {
        auto* camera = Camera::main();
        return camera && Vec3::Distance(camera->transform().position(), position) < 0.01f;
    };
    for (int i = 0; i < 60 * 60 && !atSelectView(); ++i) Frame();
    EXPECT_TRUE(atSelectView());
    EXPECT_EQ(gp->phase, TrackGamePlay::Phase::Choosing);
    for (auto& c : gp->characters) EXPECT_TRUE(c->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackLevelPlay, ::testing::ValuesIn(EveryLevel()), [](const auto& info) {
    return std::string(info.param.mode == BrontixMode::Ramp ? "Ramp" : "Track") + std::to_string(info.param.index + 1);
});

}  // namespace
