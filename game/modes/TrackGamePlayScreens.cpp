// What the track scene's screens lead to: each button's callback into the manager.
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackPauseUIController.hpp"
#include "game/modes/TrackPlayUIController.hpp"

void TrackGamePlay::BindScreens() {
    eng::Ref<TrackGamePlay> self(this);
    auto bind = [self](void (TrackGamePlay::*step)()) {
        return [self, step] {
            if (auto* gp = self.Get()) (gp->*step)();
        };
    };
    if (auto* ui = scrUIController.Get()) ui->OnBackHome = bind(&TrackGamePlay::BackToHome);
    if (auto* ui = playUIController.Get()) ui->OnPause = bind(&TrackGamePlay::PauseGame);
    if (auto* ui = pauseUIController.Get()) {
        ui->OnContinue = bind(&TrackGamePlay::Continue);
        ui->OnBackHome = bind(&TrackGamePlay::BackToHome);
    }
}
