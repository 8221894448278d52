/*
 * Runs the in-play HUD: buttons are passed on as callbacks, notices fade through tweens, and
 * progress bars follow the cars. The car list is filled from outside, then SetUpRaceProgress shows
 * the bars that have a car and Update moves them. SliderOf ties the two together by choosing a bar
 * from a car's isAI flag and index, so both must be right before the setup.
 */
#include "game/modes/TrackPlayUIController.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/analytics/AppEventTracker.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace {
void SetShown(eng::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetShown(eng::Behaviour* b, bool shown) {
    if (b) b->sceneObject().SetActive(shown);
}
}  // namespace

void TrackPlayUIController::Pause() { OnPause.Invoke(); }

void TrackPlayUIController::Replay() {
    OnReplay.Invoke();
    AppEventTracker::PushEvent_EntryClick("reset", TrackGamePlay::gameMode);
}

void TrackPlayUIController::Show() {
    sceneObject().SetActive(true);
    eng::CanvasGroup* group = canvasGroup.Get();
    // Without a canvas group there is nothing to fade, yet the callback still runs so that whoever
    // waits for it can go on. Take empties OnHide, so it fires once.
    if (!group) {
        if (auto fn = OnHide.Take()) fn();
        return;
    }
    group->alpha = 0;
    eng::Ref<TrackPlayUIController> self(this);
    eng::Tween::Fade(*group, 1, 0.35f).SetTarget(*group).OnComplete([self] {
        if (auto* ui = self.Get())
            if (auto fn = ui->OnHide.Take()) fn();
    });
}

void TrackPlayUIController::SetResetRemainingCount(int remaining) {
    // Stored first because SetBackButtonEnabled reads it to decide whether the button may show.
    resetRemainingCount = remaining;
    if (remaining <= 0) {
        SetShown(textResetCount.Get(), false);
        SetShown(backButton.Get(), false);
        return;
    }
    if (auto* text = textResetCount.Get()) {
        text->text = "x" + std::to_string(remaining);
        SetShown(text, true);
    }
    SetBackButtonEnabled(true);
}

void TrackPlayUIController::SetBackButtonEnabled(bool flag) { SetShown(backButton.Get(), flag && resetRemainingCount > 0); }

void TrackPlayUIController::ShowCheckPointNotification() {
    eng::CanvasGroup* group = checkPointCanvasGroup.Get();
    if (!group) return;
    // The field holds whichever stage is running, fade-in or the delayed fade-out, so one kill
    // stops either. A checkpoint reached within the 0.9 s of a notice (0.2 + 0.5 + 0.2) restarts
    // it from alpha 0, and the old fade-out cannot hide the new one.
    if (showCheckPointTween.valid()) showCheckPointTween.Kill();
    group->sceneObject().SetActive(true);
    group->alpha = 0;
    eng::Ref<eng::CanvasGroup> ref(group);
    eng::Ref<TrackPlayUIController> self(this);
    showCheckPointTween = eng::Tween::Fade(*group, 1, 0.2f).SetTarget(*group).OnComplete([self, ref] {
        auto* g = ref.Get();
        auto* ui = self.Get();
        if (!g || !ui) return;
        ui->showCheckPointTween = eng::Tween::Fade(*g, 0, 0.2f).SetDelay(0.5f).SetTarget(*g).OnComplete([ref] {
            if (auto* h = ref.Get()) h->sceneObject().SetActive(false);
        });
    });
}

// The player's car gets the player bar whatever its index. A rival whose index is outside the list
// gets null, which callers treat as no bar.
eng::Slider* TrackPlayUIController::SliderOf(const KVD_CarController& car) const {
    if (!car.isAI) return playerProgressSlider.Get();
    if (car.index < 0 || car.index >= static_cast<int>(raceProgressSliderList.size())) return nullptr;
    return raceProgressSliderList[size_t(car.index)].Get();
}

void TrackPlayUIController::SetUpRaceProgress() {
    // Everything is hidden first, so bars without a car stay hidden. The background returns only
    // if a player car and its bar both exist.
    SetRaceProgressVisible(false);
    bool player = false;
    for (auto& ref : carControllers)
        if (auto* car = ref.Get()) {
            SetShown(SliderOf(*car), true);
            player = player || !car->isAI;
        }
    SetShown(progressBarBackground.Get(), player && playerProgressSlider);
}

void TrackPlayUIController::SetRaceProgressVisible(bool visible) {
    SetShown(playerProgressSlider.Get(), visible);
    for (auto& slider : raceProgressSliderList) SetShown(slider.Get(), visible);
    SetShown(progressBarBackground.Get(), visible);
}

void TrackPlayUIController::ResetRaceProgress() {
    if (auto* s = playerProgressSlider.Get()) s->SetValueWithoutNotify(0);
    for (auto& slider : raceProgressSliderList)
        if (auto* s = slider.Get()) s->SetValueWithoutNotify(0);
}

void TrackPlayUIController::Update() {
    if (carControllers.empty()) return;
    // Every second frame is smooth enough for the bars.
    count = 1 - count;
    if (count == 0) return;
    // The share of the gap closed per pass: a frame of 0.02 s gives 0.04, so a bar 0.5 behind
    // moves by 0.02. The clamp keeps a long frame from overshooting.
    const float blend = eng::Mathf::Clamp(2 * static_cast<float>(eng::Time::deltaTime()), 0.f, 1.f);
    for (auto& ref : carControllers) {
        KVD_CarController* car = ref.Get();
        eng::Slider* slider = car ? SliderOf(*car) : nullptr;
        if (!slider) continue;
        const float progress = car->GetCarRaceProgress();
        // After a respawn the bar jumps straight to the new progress instead of gliding there. The
        // flag is cleared below, so the jump happens once.
        const float v = car->isRespawnProgress ? progress : slider->value() + (progress - slider->value()) * blend;
        slider->SetValueWithoutNotify(v);
        car->isRespawnProgress = false;
    }
}
