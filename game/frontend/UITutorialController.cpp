/*
 * Turns each tutorial call into one log line; nothing is scheduled here, so the delay is only
 * printed.
 */
#include "game/frontend/UITutorialController.hpp"

#include <cstdio>
#include <string>

#include "engine/core/Log.hpp"

namespace {
void LogHint(const char* hint, float delay) {
    char seconds[32];
    // Two decimals, so 1.5 is logged as 1.50; snprintf cuts longer text to the buffer.
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(delay));
    eng::Log(std::string("Tutorial hint ") + hint + " in " + seconds + " s");
}
}  // namespace

void UITutorialController::StartTutorial_SelectCharacter(float delay) { LogHint("select character", delay); }
void UITutorialController::StartTutorial_EnterCar(float delay) { LogHint("enter car", delay); }
void UITutorialController::StartTutorial_CarControl(float delay) { LogHint("car control", delay); }
