// What the track scene's screens lead to: each button's callback into the manager.
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackPauseUIController.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/modes/screens/TrackCompleteUIController.hpp"
#include "game/modes/screens/TrackFailUIController.hpp"
#include "game/modes/screens/TrackWastedUIController.hpp"
#include "game/modes/screens/WaitingRewardController.hpp"

// Each screen is optional, and one that is absent is simply skipped. The handlers are assigned,
// not added, so calling this again replaces them instead of running a step twice.
void TrackGamePlay::BindScreens() {
    eng::Ref<TrackGamePlay> self(this);
    // Wraps a member function in a callback that looks the manager up through a Ref at the moment
    // of the press. A screen that outlives the manager can therefore still be pressed without
    // effect.
    auto bind = [self](void (TrackGamePlay::*step)()) {
        return [self, step] {
            if (auto* gp = self.Get()) (gp->*step)();
        };
    };
    if (auto* ui = scrUIController.Get()) ui->OnBackHome = bind(&TrackGamePlay::BackToHome);
    if (auto* ui = playUIController.Get()) {
        ui->OnPause = bind(&TrackGamePlay::PauseGame);
        ui->OnReplay = bind(&TrackGamePlay::TryToReset);
    }
    if (auto* ui = pauseUIController.Get()) {
        ui->OnContinue = bind(&TrackGamePlay::Continue);
        ui->OnBackHome = bind(&TrackGamePlay::BackToHome);
    }
    if (auto* ui = trackCompleteUIController.Get()) {
        ui->OnReplay = bind(&TrackGamePlay::Replay);
        ui->OnNextCharacter = bind(&TrackGamePlay::NextCharacter);
        ui->OnNextLevel = bind(&TrackGamePlay::LoadNextLevel);
        ui->OnBackHome = bind(&TrackGamePlay::BackToHome);
    }
    if (auto* ui = trackFailUIController.Get()) {
        ui->OnReplay = bind(&TrackGamePlay::Replay);
        ui->OnBackHome = bind(&TrackGamePlay::BackToHome);
    }
    // These two steps also end the slow motion and muting that LoseCoroutine leaves on while the
    // wasted screen waits.
    if (auto* ui = trackWastedUIController.Get()) {
        ui->OnRetry = bind(&TrackGamePlay::RampRetry);
        ui->OnContinue = bind(&TrackGamePlay::RampContinue);
    }
    if (auto* ui = waitingRewardController.Get()) {
        // The tripled reward is really paid, and the countdown ends on the result screen.
        ui->OnX3RewardSucceeded = [self] {
            if (auto* gp = self.Get()) gp->IsTrackMode() ? gp->X3RewardTrack() : gp->X3RewardRamp();
        };
        // The ad's outcome is passed straight to the result screen as its already-rewarded flag,
        // whereas finishing the reward below always passes true.
        ui->OnGetCountDownRewardAd = [self](bool got) {
            if (auto* gp = self.Get()) gp->ShowFinishUI(got);
        };
        ui->OnFinishReward = [self] {
            if (auto* gp = self.Get()) gp->ShowFinishUI(true);
        };
    }
}
