/*
 * Forwards the game's service calls to the ad and analytics utilities.
 */
#include "game/services/GameServicesBridge.hpp"

#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"

void GameServicesBridge::ShowRewarded(const std::string& placement, std::function<void()> onSuccess) {
    AdsUtility::ShowRewarded(placement, std::move(onSuccess));
}

void GameServicesBridge::ReportEntryClick(const std::string& position, BrontixMode mode) {
    AppEventTracker::PushEvent_EntryClick(position, mode);
}

void GameServicesBridge::Install() {
    // A static object outlives the call, so the registered pointer stays valid, and calling
    // Install again registers the same bridge.
    static GameServicesBridge bridge;
    GameServices::Register(&bridge);
}
