/*
 * Copies the joystick into the walker's input each frame and shows the enter-car button while a
 * car is in range. SetTPSController has to run first: it finds the input and the interactor on the
 * walker and hooks the trigger callback that drives the button. Handles are checked at each use,
 * so a missing widget only skips its own step.
 */
#include "game/character/TPSUIController.hpp"

#include "engine/tween/Tween.hpp"

using namespace eng;

void TPSUIController::Update() {
    TPSInput* in = TPS_Input.Get();
    Joystick* stick = joyStick.Get();
    if (in && stick) in->move = {stick->Horizontal(), stick->Vertical()};
}

void TPSUIController::SetTPSController(TPSController* controller) {
    tpsController = controller;
    if (!controller) return;
    carInteractor = controller->GetComponent<CarInteractor>();
    TPS_Input = controller->GetComponent<TPSInput>();
    if (auto* interactor = carInteractor.Get()) {
        // The callback holds a Ref instead of a raw this, so it can check that the HUD still
        // exists before calling it.
        Ref<TPSUIController> self(this);
        interactor->OnTriggerEnterCar = [self](bool entered) {
            if (auto* ui = self.Get()) ui->OnTriggerEnterCar(entered);
        };
    }
}

void TPSUIController::OnTriggerEnterCar(bool entered) {
    CarInteractor* interactor = carInteractor.Get();
    if (!interactor) return;
    size_t inRange = interactor->carInteractables.size();
    // Only the first car in and the last car out switch the button; going from two cars to one
    // changes nothing. The interactor's list must already include the change when this runs.
    if (entered && inRange == 1) ActiveEnterCar(true);
    else if (!entered && inRange == 0) ActiveEnterCar(false);
}

void TPSUIController::Show() {
    sceneObject().SetActive(true);
    CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        if (OnHide) OnHide();
        return;
    }
    group->alpha = 0;
    Ref<TPSUIController> self(this);
    Tween::Fade(*group, 1, 0.35f).OnComplete([self] {
        if (auto* ui = self.Get(); ui && ui->OnHide) ui->OnHide();
    });
}

void TPSUIController::ActiveEnterCar(bool flag) {
    if (auto* button = enterCarButton.Get()) button->SetActive(flag);
}

void TPSUIController::EnterCar() {
    if (auto* interactor = carInteractor.Get()) interactor->EnterCar();
}

void TPSUIController::TriggerRun() {
    TPSInput* in = TPS_Input.Get();
    if (!in) return;
    in->sprint = !in->sprint;
    if (auto* image = runButtonImage.Get()) image->color = in->sprint ? Color(0, 1, 0, 1) : Color::white;
}

void TPSUIController::ResetInput() {
    if (auto* stick = joyStick.Get()) stick->Reset();
}
