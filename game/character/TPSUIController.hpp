#pragma once
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Joystick.hpp"
#include "game/character/CarInteractor.hpp"
#include "game/character/TPSController.hpp"
#include "game/character/TPSInput.hpp"
#include "game/foundation/ui/BaseUIController.hpp"

// The walking HUD: the joystick feeds the walker, a run toggle and the enter-car button.
class TPSUIController : public BaseUIController {
public:
    eng::Ref<eng::SceneObject> enterCarButton;
    eng::Ref<eng::Image> runButtonImage;
    eng::Ref<eng::Joystick> joyStick;
    eng::Ref<CarInteractor> carInteractor;
    eng::Ref<TPSController> tpsController;
    eng::Ref<TPSInput> TPS_Input;
    eng::Ref<eng::CanvasGroup> canvasGroup;

    void SetTPSController(TPSController* controller);
    // Fades the HUD in over 0.35 s and then runs OnHide, keeping it: the play modes take it as "shown".
    void Show() override;
    void ActiveEnterCar(bool flag);
    void EnterCar();
    void TriggerRun();
    void ResetInput();

    void Update() override;

private:
    void OnTriggerEnterCar(bool entered);
};
