#pragma once
#include "content/track/TrackAutoPlayer.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "tests/support/TestRuntime.hpp"

namespace eng::test {

// A track scene played on the manual clock at 60 frames a second; ResetTrackStatics puts back what a level
// run leaves in the manager's statics, so the next case starts like a fresh process.
class TrackSceneRun {
protected:
    void Frame() {
        rt.clock().Set(static_cast<double>(++frame_) / 60.0);
        rt.runtime().Frame();
    }
    double Now() const { return static_cast<double>(frame_) / 60.0; }
    static void ResetTrackStatics() {
        content::TrackAutoPlayer::enabled = false;
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackGamePlay::trackLevelIndex = TrackGamePlay::rampLevelIndex = 0;
        TrackLevelGlobalEvent::ResetStatics();
    }
    Runtime rt;
    long frame_ = 0;
};

}  // namespace eng::test
