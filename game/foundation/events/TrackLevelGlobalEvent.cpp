/*
 * Passes gameplay notifications on to static events, some of them gated by static flags. The flags
 * are set from outside: a win notification does not set win itself, so a second one still goes
 * through until someone does.
 */
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"

namespace {
bool LevelOpen() {
    return !TrackLevelGlobalEvent::isReplayPressed && !TrackLevelGlobalEvent::win && !TrackLevelGlobalEvent::fail;
}
}  // namespace

void TrackLevelGlobalEvent::NotifyEventReset() { OnReset.Invoke(); }

void TrackLevelGlobalEvent::NotifyHitObstacles() { OnHitObstacles.Invoke(); }

void TrackLevelGlobalEvent::NotifyHighSpeed() {
    if (canHighSpeed) OnHighSpeed.Invoke();
}

void TrackLevelGlobalEvent::NotifyAirborne() {
    if (canInAir) OnAirBone.Invoke();
}

void TrackLevelGlobalEvent::NotifyEventWin() {
    if (LevelOpen()) OnWin.Invoke();
}

void TrackLevelGlobalEvent::NotifyEventLose() {
    if (LevelOpen()) OnLose.Invoke();
}

void TrackLevelGlobalEvent::ResetStatics() {
    // Listeners are dropped too, so they must subscribe again afterwards.
    for (auto* e : {&OnReset, &OnWin, &OnLose, &OnHitObstacles, &OnAirBone, &OnHighSpeed}) e->Clear();
    win = fail = canInAir = canHighSpeed = isFreeMode = isReplayPressed = false;
    TempGlobalEvent::garageReady = false;
}
