#pragma once
#include "game/foundation/events/GameServices.hpp"

// Gameplay's service calls answered by the ad facade and the analytics catalogue.
class GameServicesBridge : public GameServices {
public:
    void ShowRewarded(const std::string& placement, std::function<void()> onSuccess) override;
    void ReportEntryClick(const std::string& position, BrontixMode mode) override;
    // Registers the one bridge (once the services are up).
    static void Install();
};
