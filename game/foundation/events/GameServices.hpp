#pragma once
#include <functional>
#include <string>

#include "game/foundation/config/BrontixMode.hpp"

// What gameplay code asks of the ad and analytics services. The services register their answer at
// start-up; until they do, rewarded videos are never ready (the player sees "Ads Is Not Ready") and
// reports are only logged.
class GameServices {
public:
    virtual ~GameServices() = default;
    // Runs onSuccess on the main thread once the reward is earned; nothing when no video is ready.
    virtual void ShowRewarded(const std::string& placement, std::function<void()> onSuccess);
    // A button click reported as "<position>_click" with the play mode.
    virtual void ReportEntryClick(const std::string& position, BrontixMode mode);

    static GameServices& Current();
    // The services' implementation; null puts back the default.
    static void Register(GameServices* services);
    // The last toast shown by the default services (for the HUD and tests).
    static const std::string& LastToast();
};
