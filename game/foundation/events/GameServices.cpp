/*
 * Routes ad and analytics calls to the registered services, or to a built-in fallback that only
 * logs.
 */
#include "game/foundation/events/GameServices.hpp"

#include "engine/core/Log.hpp"

namespace {
GameServices fallback;
GameServices* registered = nullptr;
std::string lastToast;
}  // namespace

// The callback is dropped, so no reward is given here.
void GameServices::ShowRewarded(const std::string& /*placement*/, std::function<void()> /*onSuccess*/) {
    lastToast = "Ads Is Not Ready";
    eng::Log(lastToast);
}

void GameServices::ReportEntryClick(const std::string& position, BrontixMode mode) {
    eng::Log(position + "_click mode " + std::to_string(static_cast<int>(mode)));
}

GameServices& GameServices::Current() { return registered ? *registered : fallback; }
// Only the pointer is kept: the object must outlive its registration, or null must be registered
// before it goes.
void GameServices::Register(GameServices* services) { registered = services; }
const std::string& GameServices::LastToast() { return lastToast; }
