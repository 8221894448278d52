/*
 * Stops the game clock while the screen is enabled and sets it back to 1 on disable; OnContinue
 * fires from the interstitial's callback, if the screen still exists.
 */
#include "game/modes/TrackPauseUIController.hpp"

#include "engine/core/Time.hpp"
#include "game/services/ads/AdsUtility.hpp"

void TrackPauseUIController::OnEnable() { eng::Time::SetTimeScale(0); }

void TrackPauseUIController::OnDisable() { eng::Time::SetTimeScale(1); }

void TrackPauseUIController::Continue() {
    eng::Ref<TrackPauseUIController> self(this);
    AdsUtility::ShowInterstitial("continue", [self] {
        if (auto* ui = self.Get()) ui->OnContinue.Invoke();
    });
}

void TrackPauseUIController::BackHome() { OnBackHome.Invoke(); }
