/*
 * Finds the manager at the start unless one was already set, and forwards button presses to their
 * callbacks, ignoring unbound ones.
 */
#include "game/modes/free/FreeModeUIController.hpp"

#include "engine/core/Runtime.hpp"
#include "game/modes/free/FreeModeGameManager.hpp"

void FreeModeUIController::Start() {
    if (!manager) manager = eng::FindFirstObjectOfType<FreeModeGameManager>();
}

void FreeModeUIController::Pause() {
    if (OnPause) OnPause();
}

void FreeModeUIController::Replay() {
    if (OnReplay) OnReplay();
}
