#pragma once
#include "content/UiElements.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Selectable.hpp"

// The track scene's intro screen (its skip button) and its level fade.
class SCRUIController;
class TrackIntroUIController;
class TrackPauseUIController;
class TrackPlayUIController;
class TrackTransitionUIController;

namespace content {

// A button that calls `step` on the screen while the screen lives.
template <class UI>
void OnClick(eng::Button* button, UI* ui, void (UI::*step)()) {
    eng::Ref<UI> self(ui);
    button->onClick.Add([self, step] {
        if (auto* u = self.Get()) (u->*step)();
    });
}

// "TrackIntroUI": a "SKIP" button at the top right; hidden until an intro shows it.
TrackIntroUIController* BuildTrackIntroUI();
// "TrackTransitionUI": a full-screen black image above every other screen, hidden while clear.
TrackTransitionUIController* BuildTrackTransitionUI();
// "SCRUI": the character carousel, "<" and ">" at the sides, "CHOOSE" below, "HOME" top left.
SCRUIController* BuildCharacterCarousel();
// "TrackPlayUI": pause and reset buttons with the resets left, the checkpoint notice and the race
// progress bar (a marker per car, `carSlots` of them for the rivals).
TrackPlayUIController* BuildTrackPlayUI(int carSlots);
// "TrackPauseUI": a dimmed screen with "CONTINUE" and "HOME".
TrackPauseUIController* BuildTrackPauseUI();

}  // namespace content
