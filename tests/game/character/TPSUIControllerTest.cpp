/*
 * Checks the walking HUD: its binding to a walker, the run toggle, the joystick feed, the
 * enter-car button and the fade-in. The fixture wires the HUD's widgets first and then passes it a
 * walker through SetTPSController, from which the HUD takes the input and interactor on the same
 * character. Tests call the HUD directly or raise the interactor's car events, and step the
 * runtime where the effect takes frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Joystick.hpp"
#include "game/character/TPSUIController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

class WalkingHud : public ::testing::Test {
protected:
    WalkingHud() {
        auto* hudObject = SceneObject::Create("TPSUI");
        group = hudObject->AddComponent<CanvasGroup>();
        button = SceneObject::Create("EnterCarButton", &hudObject->transform());
        button->SetActive(false);
        runImage = SceneObject::Create("Run", &hudObject->transform())->AddComponent<Image>();
        stick = SceneObject::Create("Stick", &hudObject->transform())->AddComponent<Joystick>();
        hud = hudObject->AddComponent<TPSUIController>();
        hud->canvasGroup = group;
        hud->enterCarButton = button;
        hud->runButtonImage = runImage;
        hud->joyStick = stick;
        character = SceneObject::Create("Character");
        input = character->AddComponent<TPSInput>();
        interactor = character->AddComponent<CarInteractor>();
        walker = character->AddComponent<TPSController>();
        // This walker is given no CharacterController, animator or camera, so it is switched off
        // before any step runs.
        walker->SetEnabled(false);
        hud->SetTPSController(walker);
    }
    // The list changes before the notification, so the HUD sees the new contents when it reacts.
    // Leaving removes the last entry, so each leave needs an earlier enter.
    void Enter(bool entered) {
        if (entered) interactor->carInteractables.emplace_back();
        else interactor->carInteractables.pop_back();
        interactor->OnTriggerEnterCar(entered);
    }
    test::Runtime rt;
    CanvasGroup* group;
    SceneObject* button;
    Image* runImage;
    Joystick* stick;
    TPSUIController* hud;
    SceneObject* character;
    TPSInput* input;
    CarInteractor* interactor;
    TPSController* walker;
};

TEST_F(WalkingHud, BindsTheWalkersInputAndTogglesTheRun) {
    EXPECT_EQ(hud->TPS_Input.Get(), input);
    EXPECT_EQ(hud->carInteractor.Get(), interactor);
    hud->TriggerRun();
    EXPECT_TRUE(input->sprint);
    EXPECT_EQ(runImage->color, Color(0, 1, 0, 1));
    hud->TriggerRun();
    EXPECT_FALSE(input->sprint);
    EXPECT_EQ(runImage->color, Color::white);
    // A non-zero value is planted so that the joystick's write can be seen.
    input->move = {0.4f, 0.4f};
    rt.Step();
    EXPECT_EQ(input->move, Vector2(0, 0));  // the joystick at rest writes zero every frame
}

TEST_F(WalkingHud, EnterButtonStaysWhileAnyOverlappingVolumeHoldsACar) {
    Enter(true);
    EXPECT_TRUE(button->activeSelf());
    Enter(true);  // a second overlapping volume
    Enter(false);
    // The latest event was a leave, but one car is still listed: the button follows the list and
    // not the event's flag.
    EXPECT_TRUE(button->activeSelf());
    Enter(false);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(WalkingHud, ShowFadesInAndThenSignalsThroughOnHide) {
    int signalled = 0;
    hud->OnHide = [&] { ++signalled; };
    hud->Show();
    EXPECT_FLOAT_EQ(group->alpha, 0);
    rt.Steps(10, 0.02);
    // 0.2 s in, the fade is under way and must not have signalled; by 0.4 s it is complete and has
    // signalled once.
    EXPECT_EQ(signalled, 0);
    EXPECT_GT(group->alpha, 0);
    rt.Steps(10, 0.02);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(signalled, 1);
    EXPECT_TRUE(static_cast<bool>(hud->OnHide)) << "kept for the next show";
}

}  // namespace
