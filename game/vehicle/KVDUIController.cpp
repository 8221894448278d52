/*
 * Turns button presses into ramped gas and steering values and passes them to the linked car once
 * per frame, while showing speed, nitro charges and the nitro meter. Press handlers mostly set
 * flags and directions; Update integrates them, so a press reaches the car on the next frame.
 * SetKVDCarController must link a car first, since without one Update stops after the ramps. Nitro
 * starts in PressTurbo, which raises canNitro; Update then feeds the car's turbo input until a
 * timer or StopNitro clears the flag.
 */
#include "game/vehicle/KVDUIController.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tween.hpp"
#include "game/foundation/events/GameServices.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/foundation/util/Saturating.hpp"
#include "game/vehicle/ICarDriverExit.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/TurboController.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"

namespace {
constexpr const char* kWaitNitroSeq = "Wait_Nitro_Seq";

// Null while no user record is loaded, so callers check it before reading or changing charges.
UserData* Record() { return UserData::current.get(); }
}  // namespace

TurboController* KVDUIController::Turbo() const { return turboController.Get(); }

void KVDUIController::OnEnable() {
    // The handlers hold a Ref rather than a raw pointer, so a click arriving after this HUD is
    // destroyed does nothing.
    eng::Ref<KVDUIController> self(this);
    if (auto* b = nitroBtn.Get())
        nitroToken_ = b->onClick.Add([self] { if (auto* s = self.Get()) s->PressTurbo(true); });
    if (auto* b = cheatNitroBtn.Get())
        cheatToken_ = b->onClick.Add([self] { if (auto* s = self.Get()) s->OnCheatNitroPressed(); });
}

void KVDUIController::OnDisable() {
    if (auto* b = nitroBtn.Get()) b->onClick.Clear();
    if (auto* b = cheatNitroBtn.Get()) b->onClick.Clear();
    eng::Tween::KillById(kWaitNitroSeq);
}

void KVDUIController::SetKVDCarController(KVD_CarController* car, eng::Behaviour* interactor) {
    carController = eng::Ref<KVD_CarController>(car);
    carInteractor = eng::Ref<eng::Behaviour>(interactor);
    // Cleared before the null check so a previous car's nitro can't stay linked; it also stays
    // null when the car's nitro behaviour is not a TurboController.
    turboController = nullptr;
    if (!car) return;
    if (auto* t = car->turboController.Get()) turboController = eng::Ref<TurboController>(dynamic_cast<TurboController*>(t));
    if (car->useTurbo) {
        SetNitroProgress();
        FaceMeter();
    }
}

// Copies the camera's forward direction instead of aiming at its position, which keeps the meter
// flat to the screen even near the edges.
void KVDUIController::FaceMeter() {
    auto* root = nitroProgressRoot.Get();
    auto* cam = eng::Camera::main();
    if (root && cam) root->SetRotation(eng::Quat::LookRotation(cam->transform().forward()));
}

void KVDUIController::Show() {
    sceneObject().SetActive(true);
    eng::Ref<KVDUIController> self(this);
    if (auto* group = canvasGroup.Get()) {
        group->alpha = 0;
        eng::Tween::Fade(*group, 1, 0.35f).OnComplete([self] {
            if (auto* s = self.Get(); s && s->OnHide) s->OnHide();
        });
    } else if (OnHide) {
        OnHide();
    }
    // Without a record the counter shows 0 and the nitro button is hidden, the same as for a
    // player who has not unlocked nitro.
    UserData* rec = Record();
    SetNitroCounter(rec ? rec->nitroCount : 0);
    if (auto* b = nitroBtn.Get()) b->sceneObject().SetActive(rec && rec->isNitroUnlocked);
    if (auto* t = getNitroAmount.Get()) t->text = "+" + std::to_string(getNitroConfig.getAmount);
    if (auto* t = textSpeed.Get()) t->text = std::to_string(currentCarSpeed);
    cheatCount = 0;
}

void KVDUIController::ResetInput() {
    isNitroPressed = false;
    rightInput = leftInput = 0;
    gasDirection = 0;
    gasInput = 0;
    // Released buttons have a negative direction, so the inputs stay pinned at 0 by the clamp in
    // Update.
    rightDirection = leftDirection = -5;
}

void KVDUIController::ShowMainControlButtons(bool flag) {
    for (auto* ref : {&leftButton, &rightButton, &gasButton, &brakeButton})
        if (auto* o = ref->Get()) o->SetActive(flag);
}

// The ad icon and the charge badge are mutually exclusive: at 0 the icon shows, from 1 upward the
// badge, which is the text's parent object, does.
void KVDUIController::SetNitroCounter(int count) {
    if (auto* icon = adIcon.Get()) icon->sceneObject().SetActive(count <= 0);
    if (auto* txt = nitroCountTxt.Get()) {
        if (auto* parent = txt->transform().parent()) parent->sceneObject().SetActive(count > 0);
        txt->text = std::to_string(count);
    }
}

void KVDUIController::SetNitroProgress() {
    auto* turbo = Turbo();
    if (!turbo) return;
    float ratio = turbo->duration() > 0 ? turbo->activeTime / turbo->duration() : 0.f;
    // The arc grows as nitro runs out: with 1.25 s left of 5 s the ratio is 0.25 and the arc 270
    // degrees. A zero duration gives ratio 0 and so the full 360.
    float arc = ratio < 0 ? 360.f : (1.f - eng::Mathf::Clamp01(ratio)) * 360.f;
    if (auto* r = nitroMeterSprite.Get())
        if (auto m = r->material()) m->SetFloat("_Arc1", arc);
    if (auto* t = nitroTimerTxt.Get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", turbo->activeTime);
        t->text = buf;
    }
}

void KVDUIController::ActiveExitCar(bool flag) {
    if (auto* b = exitCarButton.Get()) b->SetActive(exitCarEnabled && flag);
}

void KVDUIController::StopNitro() {
    // Cancels the pending end timer, which could otherwise fire during a later nitro run and cut
    // it short.
    eng::Tween::KillById(kWaitNitroSeq);
    isNitroPressed = canNitro = false;
    if (auto* fx = CameraFXController::Current())
        if (auto* n = fx->fxNitro.Get()) n->SetEnabled(false);
}

void KVDUIController::PressGas(bool flag) {
    isGasPressed = flag;
    // Units per second: full gas takes 1/8 s to build from zero and 1/10 s to fade after release.
    gasDirection = flag ? 8.f : -10.f;
}

// At sensitivity 1, full lock takes 0.5 s to reach and 0.2 s to release.
void KVDUIController::PressRight(bool flag) { rightDirection = flag ? 2.f : -5.f; }
void KVDUIController::PressLeft(bool flag) { leftDirection = flag ? 2.f : -5.f; }

void KVDUIController::PressBrake(bool flag) {
    isBrakePressed = flag;
    if (auto* car = carController.Get()) {
        car->brakeInput = flag ? 1.f : 0.f;
        // Runs on release as well as on press, so either one ends a running nitro.
        car->StopNitro();
    }
}

void KVDUIController::PressHandBrake(bool flag) {
    if (auto* car = carController.Get()) {
        car->handbrakeInput = flag ? 1.f : 0.f;
        car->StopNitro();
    }
}

// The jump comes first: the HUD hides and the click is reported only when it happened.
void KVDUIController::ExitCar() {
    auto* exit = dynamic_cast<ICarDriverExit*>(carInteractor.Get());
    if (!exit || !exit->ExitCar()) return;
    Hide();
    GameServices::Current().ReportEntryClick("jump_out", playMode);
}

void KVDUIController::PressTurbo(bool /*flag*/) {
    UserData* rec = Record();
    auto* turbo = Turbo();
    auto* car = carController.Get();
    // Checked before the active test, so pressing with no charges left offers the video even while
    // nitro is still running.
    if (!rec || rec->nitroCount <= 0) {
        canNitro = false;
        eng::Ref<KVDUIController> self(this);
        GameServices::Current().ShowRewarded("watch_ad_get_nitro", [self] {
            auto* s = self.Get();
            // The record is fetched again because the video ends later, when the HUD or the record
            // may be gone.
            UserData* r = Record();
            if (!s || !r) return;
            SaturatingAdd(r->nitroCount, s->getNitroConfig.getAmount);
            s->SetNitroCounter(r->nitroCount);
        });
        return;
    }
    if (turbo && turbo->isActive()) return;
    isNitroPressed = true;
    // Nitro needs the car fully grounded; a refused press returns below before any charge is
    // spent.
    canNitro = !(turbo && turbo->isActive()) && car && car->isFullGrounded;
    eng::Log(std::string("canNitro ") + (canNitro ? "true" : "false"));
    if (!canNitro) return;
    if (turbo) turbo->ResetState();
    rec->nitroCount -= 1;
    SetNitroCounter(rec->nitroCount);
    float duration = turbo ? turbo->duration() : CarNitroConfig::Default().duration;
    eng::Ref<KVDUIController> self(this);
    // Ends the input after one full duration; the id lets StopNitro and OnDisable cancel it.
    eng::Tween::DelayedCall(duration, [self] {
        if (auto* s = self.Get()) s->isNitroPressed = s->canNitro = false;
    }).SetId(kWaitNitroSeq).SetTarget(*this);
    if (auto* fx = CameraFXController::Current()) {
        if (auto* n = fx->fxNitro.Get()) n->duration = duration;
        fx->TriggerNitro();
    }
}

void KVDUIController::OnCheatNitroPressed() {
    if (!developerOptionsEnabled) return;
    float now = eng::Time::time();
    if (cheatCount == 0) {
        cheatCount = 1;
        lastTapTime = now;
    } else if (now - lastTapTime < tapTimeGap) {
        ++cheatCount;
        lastTapTime = now;
    } else {
        // A tap that comes too late only resets the count and is not itself counted, so the next
        // tap starts the run at 1.
        cheatCount = 0;
    }
    if (cheatCount >= 30) {
        cheatCount = 0;
        if (UserData* rec = Record()) {
            SaturatingAdd(rec->nitroCount, 10);
            SetNitroCounter(rec->nitroCount);
        }
    }
}

void KVDUIController::Update() {
    float dt = eng::Time::deltaTime();
    gasInput = eng::Mathf::Clamp01(gasInput + dt * gasDirection);
    rightInput = eng::Mathf::Clamp01(rightInput + rightDirection * dt * steeringSensitivity);
    leftInput = eng::Mathf::Clamp01(leftInput + leftDirection * dt * steeringSensitivity);
    auto* car = carController.Get();
    if (!car) return;
    if (KVD_Settings::Instance().controllerType == KVD_Settings::ControllerType::Mobile) {
        // Holding both sides cancels out: 1 - 1 = 0. On a path the result shifts the car sideways
        // instead of steering it.
        float steer = rightInput - leftInput;
        if (car->isFollowingPath)
            car->UpdateLateralOffset(steer);
        else
            car->handSteerInput = steer;
        car->gasInput = gasInput;
    }
    updateSpeedTime += dt;
    if (updateSpeedTime >= 0.1f) {
        updateSpeedTime = 0;
        // The fraction is dropped and the text is rewritten only when the whole number changes, at
        // most about ten times a second.
        int shown = static_cast<int>(car->speed);
        if (shown != currentCarSpeed) {
            currentCarSpeed = shown;
            if (auto* t = textSpeed.Get()) t->text = std::to_string(shown);
        }
    }
    // Compares the displayed speed, so with a threshold of 75 a car at 75.9 reads 75 and gets no
    // button, while 76 does.
    bool exitActive = ICarDriverExit::exitCarSpeedThreshold < static_cast<float>(currentCarSpeed);
    if (exitActive != isExitCarActive) {
        isExitCarActive = exitActive;
        ActiveExitCar(exitActive);
    }
    if (car->useTurbo) {
        // Builds by 0.1 per frame, reaching 1 after about ten frames, but drops to 0 at once when
        // canNitro clears.
        car->turboInput = canNitro ? std::min(car->turboInput + 0.1f, 1.f) : 0.f;
        auto* turbo = Turbo();
        bool active = turbo && turbo->isActive();
        if (active) {
            SetNitroProgress();
            if (auto* root = nitroProgressRoot.Get()) {
                root->SetPosition(car->transform().position() + car->transform().up() * nitroProgressOffset);
                FaceMeter();
            }
        }
        // Toggled after the placement above, so the meter first appears already positioned over
        // the car.
        if (auto* root = nitroProgressRoot.Get())
            if (root->sceneObject().activeSelf() != active) root->sceneObject().SetActive(active);
    }
}
