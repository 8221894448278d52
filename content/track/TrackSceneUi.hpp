#pragma once
// The track scene's intro screen (its skip button) and its level fade.
class TrackIntroUIController;
class TrackTransitionUIController;

namespace content {

// "TrackIntroUI": a "SKIP" button at the top right; hidden until an intro shows it.
TrackIntroUIController* BuildTrackIntroUI();
// "TrackTransitionUI": a full-screen black image above every other screen, hidden while clear.
TrackTransitionUIController* BuildTrackTransitionUI();

}  // namespace content
