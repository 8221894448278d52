/*
 * Fades in the wasted screen and announces through OnHide when the fade is done. Retry acts at
 * once, while Continue waits for the rewarded callback.
 */
#include "game/modes/screens/TrackWastedUIController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"

void TrackWastedUIController::Show() {
    SetActive(true);
    // Read on each Show, so the mode must be set beforehand; other modes get no buttons.
    const bool buttons = mode == BrontixMode::Ramp;
    if (auto* r = retryButtonRectTransform.Get()) r->sceneObject().SetActive(buttons);
    if (auto* r = continueButtonRectTransform.Get()) r->sceneObject().SetActive(buttons);
    if (auto* group = canvasGroup.Get()) {
        group->alpha = 0;
        eng::Ref<TrackWastedUIController> self(this);
        // OnHide hangs on this one-second fade, so it is invoked only when canvasGroup is set.
        eng::Tween::Fade(*group, 1, 1).SetTarget(*group).OnComplete([self] {
            if (auto* ui = self.Get()) ui->OnHide.Invoke();
        });
    }
}

void TrackWastedUIController::Retry() {
    OnRetry.Invoke();
    AppEventTracker::PushEvent_EntryClick("retry", TrackGamePlay::gameMode);
}

void TrackWastedUIController::Continue() {
    eng::Ref<TrackWastedUIController> self(this);
    AdsUtility::ShowRewarded("skip", [self] {
        if (auto* ui = self.Get()) ui->OnContinue.Invoke();
    });
}
