/*
 * Presses the driving HUD's buttons in code and checks what reaches the car, the texts, the camera
 * effect and the player's saved nitro charges. The fixture wires a car with a turbo, a camera
 * effect, the HUD and two small fakes: one answers exit requests, the other leads from the car
 * back to the HUD. Tests step at 1/60 s where ramps and timers matter, and write car state such as
 * speed or ground contact by hand. UserData and the developer switch are global, so the fixture
 * resets them after each test.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/events/GameServices.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/vehicle/ICarDriverExit.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/TurboController.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "tests/game/vehicle/VehicleTestCar.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using vehicle_test::FloatingCar;

namespace {

// The play mode's link, which is how the car's StopNitro reaches the HUD.
struct FakeTrack : Behaviour, ITrackGamePlayQueries {
    IDrivingHud* hud = nullptr;
    IDrivingHud* kvdUIController() const override { return hud; }
};

// `allow` decides whether the jump out succeeds, and `calls` counts requests, refused ones
// included.
struct FakeSeat : Behaviour, ICarDriverExit {
    bool allow = true;
    int calls = 0;
    bool ExitCar() override {
        ++calls;
        return allow;
    }
};

class DrivingHud : public ::testing::Test {
protected:
    DrivingHud() {
        // Created before the HUD is built and shown, since the nitro counter works on this record.
        // The destructor drops it, so charges do not carry over into the next test.
        UserData::current = std::make_unique<UserData>();
        KVD_Settings::Instance().controllerType = KVD_Settings::ControllerType::Mobile;
        car = FloatingCar("Player", {0, 1, 0});
        auto* nitroChild = SceneObject::Create("Nitro", &car->transform());
        turbo = nitroChild->AddComponent<TurboController>();
        car->turboController = turbo;
        // The turbo is given the car's rigid body before Initialize.
        turbo->SetTarget(car->rigid.Get());
        turbo->Initialize();
        car->useTurbo = true;
        car->canControl = true;

        auto* camObj = SceneObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->AddComponent<Camera>();
        auto* nitroFx = camObj->AddComponent<CameraFXBoost>();
        // Starts disabled, so finding it enabled after a turbo press shows that the press switched
        // it on.
        nitroFx->SetEnabled(false);
        fx = camObj->AddComponent<CameraFXController>();
        fx->fxNitro = nitroFx;

        auto* hudObj = SceneObject::Create("HUD");
        hud = hudObj->AddComponent<KVDUIController>();
        auto text = [&](const char* n) { return SceneObject::Create(n, &hudObj->transform())->AddComponent<Text>(); };
        hud->textSpeed = text("Speed");
        auto* counterRoot = SceneObject::Create("Counter", &hudObj->transform());
        hud->nitroCountTxt = SceneObject::Create("Count", &counterRoot->transform())->AddComponent<Text>();
        hud->nitroTimerTxt = text("Timer");
        hud->getNitroAmount = text("GetAmount");
        hud->adIcon = SceneObject::Create("AdIcon", &hudObj->transform())->AddComponent<Image>();
        hud->exitCarButton = SceneObject::Create("Exit", &hudObj->transform());
        auto* meter = SceneObject::Create("Meter");
        hud->nitroProgressRoot = &meter->transform();
        auto* mr = meter->AddComponent<MeshRenderer>();
        // The meter gets a material of its own because the nitro test reads the `_Arc1` value back
        // from it.
        mr->SetSharedMaterial(std::make_shared<Material>("Standard"));
        hud->nitroMeterSprite = mr;
        seat = SceneObject::Create("Character")->AddComponent<FakeSeat>();
        hud->SetKVDCarController(car, seat);
        auto* track = SceneObject::Create("Track")->AddComponent<FakeTrack>();
        track->hud = hud;
        car->trackGameplay = track;
        // Comes last, when the texts, the car, the seat and the track link are all in place.
        hud->Show();
    }
    ~DrivingHud() override {
        // A static flag, cleared so that the hidden taps stay off for tests that run afterwards.
        KVDUIController::developerOptionsEnabled = false;
        UserData::current.reset();
    }
    test::Runtime rt;
    KVD_CarController* car;
    TurboController* turbo;
    CameraFXController* fx;
    KVDUIController* hud;
    FakeSeat* seat;
};

}  // namespace

TEST_F(DrivingHud, PedalsAndSteeringRampAtTheirRates) {
    hud->PressGas(true);
    rt.Steps(6, 1 / 60.f);
    // Gas rises by 8 per second: 6 steps are 0.1 s and give 0.8. Two more would give 1.07, so the
    // exact 1 below also shows the upper limit.
    EXPECT_NEAR(hud->gasInput, 0.8f, 1e-4f);
    rt.Steps(2, 1 / 60.f);
    EXPECT_EQ(hud->gasInput, 1);
    EXPECT_EQ(car->gasInput, 1);
    hud->PressGas(false);
    // Letting go is quicker than pressing: the pedal falls from 1 to 0 within 0.1 s.
    rt.Steps(6, 1 / 60.f);
    EXPECT_EQ(hud->gasInput, 0);
    hud->PressRight(true);
    rt.Steps(15, 1 / 60.f);
    // Steering rises by 2 per second, so 0.25 s gives 0.5 and 0.5 s gives full lock. On release,
    // 13 steps (0.22 s) are enough to bring it back to zero.
    EXPECT_NEAR(hud->rightInput, 0.5f, 1e-4f);
    rt.Steps(15, 1 / 60.f);
    EXPECT_EQ(car->handSteerInput, 1);
    hud->PressRight(false);
    rt.Steps(13, 1 / 60.f);
    EXPECT_EQ(hud->rightInput, 0);
    car->SetEnabled(false);  // path state set by hand
    car->isFollowingPath = true;  // on a path the steering moves the lane instead
    car->handSteerInput = 0;
    car->lateralOffset = 0;
    car->lateralOffsetSpeed = 3;
    // Set by hand like the rest of the path state, because the controller is disabled and does not
    // run its own steps.
    car->deltaTime = 1 / 60.f;
    hud->PressLeft(true);
    rt.Steps(30, 1 / 60.f);
    EXPECT_LT(car->lateralOffset, 0);
    EXPECT_EQ(car->handSteerInput, 0);
}

TEST_F(DrivingHud, SpeedTextEveryTenthAndTheExitButtonAboveTheJumpOutSpeed) {
    car->SetEnabled(false);  // speed set by hand
    struct Case {
        float speed;
        bool exit;
    };
    // 76 itself already shows the button and 75.9 does not. The text cuts off decimals, so 75.9
    // reads "75".
    for (Case c : {Case{76, true}, Case{75.9f, false}, Case{120, true}, Case{10, false}}) {
        car->speed = c.speed;
        // 7 steps are about 0.117 s, just enough to pass one refresh of the speed text, which
        // comes every tenth of a second.
        rt.Steps(7, 1 / 60.f);
        EXPECT_EQ(hud->textSpeed.Get()->text, std::to_string(static_cast<int>(c.speed)));
        EXPECT_EQ(hud->exitCarButton.Get()->activeSelf(), c.exit) << c.speed;
    }
    // With exiting switched off, even a speed of 150 must not bring the button back.
    hud->exitCarEnabled = false;
    car->speed = 150;
    rt.Steps(7, 1 / 60.f);
    EXPECT_FALSE(hud->exitCarButton.Get()->activeSelf());
}

// The seat has the last word: after a refusal the HUD stays up so the player can go on driving,
// and after a successful jump it hides and the click is logged.
TEST_F(DrivingHud, ExitHidesAndReportsOnlyWhenTheJumpHappened) {
    seat->allow = false;
    hud->ExitCar();
    EXPECT_EQ(seat->calls, 1);
    EXPECT_TRUE(hud->sceneObject().activeSelf());
    seat->allow = true;
    hud->ExitCar();
    EXPECT_FALSE(hud->sceneObject().activeSelf());
    EXPECT_TRUE(rt.logs().Contains("jump_out_click"));
}

TEST_F(DrivingHud, NitroSpendsAChargeAndRunsForItsDuration) {
    UserData::current->nitroCount = 2;
    UserData::current->isNitroUnlocked = true;
    // The fixture called Show before these charges were set, so it is called again for the HUD to
    // pick them up.
    hud->Show();
    car->isFullGrounded = true;
    hud->PressTurbo(true);
    EXPECT_EQ(hud->nitroCountTxt.Get()->text, "1");
    EXPECT_TRUE(fx->fxNitro.Get()->enabled());
    rt.Steps(10, 1 / 60.f);
    EXPECT_NEAR(car->turboInput, 1, 1e-5f);
    // Together with the 10 steps before, this makes 150 steps or 2.5 s. That is half of the 5 s
    // duration, so the meter arc stands at 180 and the timer shows 2.5 s left.
    rt.Steps(140, 1 / 60.f);  // 2.5 s in
    EXPECT_NEAR(hud->nitroMeterSprite.Get()->material()->GetFloat("_Arc1"), 180, 2);
    EXPECT_EQ(hud->nitroTimerTxt.Get()->text, "2.5");
    // Another 2.5 s completes the 5 s and ends the HUD's nitro. The car's turbo input is checked
    // two steps later, which leaves time for the end to reach the car.
    rt.Steps(150, 1 / 60.f);
    EXPECT_FALSE(hud->canNitro);
    rt.Steps(2, 1 / 60.f);
    EXPECT_EQ(car->turboInput, 0);
    EXPECT_FALSE(turbo->isActive());
}

TEST_F(DrivingHud, BrakeEndsNitroAndAirborneOrEmptyUsesNoCharge) {
    UserData::current->nitroCount = 2;
    car->isFullGrounded = false;  // one wheel in the air
    // With a wheel off the ground the press is refused before a charge is taken, so the count
    // stays at 2.
    hud->PressTurbo(true);
    EXPECT_EQ(UserData::current->nitroCount, 2);
    EXPECT_FALSE(hud->canNitro);

    car->isFullGrounded = true;
    hud->PressTurbo(true);
    rt.Steps(10, 1 / 60.f);
    // Braking cuts the boost short and turns the camera effect off, but the charge spent at the
    // start is not given back: 2 becomes 1.
    hud->PressBrake(true);
    rt.Steps(2, 1 / 60.f);
    EXPECT_EQ(car->turboInput, 0);
    EXPECT_FALSE(fx->fxNitro.Get()->enabled());
    EXPECT_EQ(UserData::current->nitroCount, 1);

    // With no charges left, the press turns to an ad instead. None is ready here, so a toast
    // appears and the count stays at 0 and does not go negative.
    UserData::current->nitroCount = 0;
    hud->PressTurbo(true);
    EXPECT_EQ(GameServices::LastToast(), "Ads Is Not Ready");
    EXPECT_EQ(UserData::current->nitroCount, 0);
}

// 30 quick taps grant 10 charges, but only with the developer options on. The first round runs
// with them off and must leave the count at 0.
TEST_F(DrivingHud, HiddenTapsNeedTheDeveloperOptions) {
    UserData::current->nitroCount = 0;
    for (int i = 0; i < 30; ++i) {
        hud->OnCheatNitroPressed();
        rt.Step(0.1f);
    }
    EXPECT_EQ(UserData::current->nitroCount, 0);
    KVDUIController::developerOptionsEnabled = true;
    for (int i = 0; i < 29; ++i) {
        hud->OnCheatNitroPressed();
        rt.Step(0.1f);
    }
    // Adds 0.6 s to the 0.1 s after the last tap. The thirtieth tap therefore comes 0.7 s late and
    // breaks the series, so 29 earlier taps earn nothing.
    rt.Steps(6, 0.1f);
    hud->OnCheatNitroPressed();  // too slow: starts again
    EXPECT_EQ(UserData::current->nitroCount, 0);
    for (int i = 0; i < 30; ++i) {
        hud->OnCheatNitroPressed();
        rt.Step(0.1f);
    }
    // Exactly 10 means the full series paid out once.
    EXPECT_EQ(UserData::current->nitroCount, 10);
}
