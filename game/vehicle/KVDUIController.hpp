#pragma once
#include <memory>

#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/config/BrontixMode.hpp"
#include "game/foundation/ui/BaseUIController.hpp"
#include "game/vehicle/CarLinks.hpp"

class KVD_CarController;
class TurboController;

struct GetNitroConfig {
    int getAmount = 2;  // charges a rewarded video grants
};

// The touch HUD of the player's car: pedals, steering, speed, jump-out, nitro with its charges,
// the rewarded refill, the on-car meter and the hidden charge taps.
class KVDUIController : public BaseUIController, public IDrivingHud {
public:
    eng::Ref<eng::SceneObject> exitCarButton, leftButton, rightButton, gasButton, brakeButton;
    eng::Ref<eng::Text> textSpeed;
    eng::Ref<KVD_CarController> carController;
    eng::Ref<TurboController> turboController;
    eng::Ref<eng::Behaviour> carInteractor;  // answers ICarDriverExit
    float steeringSensitivity = 1;
    bool isGasPressed = false, isBrakePressed = false, isNitroPressed = false;
    float gasDirection = 0, gasInput = 0;
    float rightDirection = -5, leftDirection = -5, rightInput = 0, leftInput = 0;
    int currentCarSpeed = 0;
    float updateSpeedTime = 0;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    bool isExitCarActive = true;
    bool exitCarEnabled = true;
    eng::Ref<eng::Button> nitroBtn;
    eng::Ref<eng::Text> nitroCountTxt;
    eng::Ref<eng::Image> adIcon;
    GetNitroConfig getNitroConfig;
    eng::Ref<eng::Transform> nitroProgressRoot;
    eng::Ref<eng::Renderer> nitroMeterSprite;
    eng::Ref<eng::Text> nitroTimerTxt;
    float nitroProgressOffset = 2.5f;
    eng::Ref<eng::Text> getNitroAmount;
    eng::Ref<eng::Button> cheatNitroBtn;
    bool canNitro = false;
    int cheatCount = 0;
    int cheatActiveCount = 30;
    float lastTapTime = 0;
    float tapTimeGap = 0.5f;
    // The hidden charge taps work only with the developer options on.
    static inline bool developerOptionsEnabled = false;
    // The mode reported with the jump-out click; the play mode sets it when its scene starts.
    static inline BrontixMode playMode = BrontixMode::Track;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetKVDCarController(KVD_CarController* car, eng::Behaviour* interactor);
    void Show() override;
    void ResetInput();
    void ShowMainControlButtons(bool flag);
    void SetNitroCounter(int count);
    void SetNitroProgress();
    void ActiveExitCar(bool flag);
    void StopNitro() override;

    void PressGas(bool flag);
    void PressBrake(bool flag);
    void PressHandBrake(bool flag);
    void PressRight(bool flag);
    void PressLeft(bool flag);
    void ExitCar();
    void PressTurbo(bool flag);
    void OnCheatNitroPressed();

private:
    void FaceMeter();
    TurboController* Turbo() const;
    eng::EventToken nitroToken_ = 0, cheatToken_ = 0;
};
