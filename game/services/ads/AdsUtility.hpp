#pragma once
#include <string>

#include "game/ads/MedioraAction.hpp"

// The game's small front for ad requests; callers put the rest of their flow in the actions.
class AdsUtility {
public:
    static inline bool bannerVisible = false;

    // `close` runs when the ad closes, or at once when none is shown.
    static void ShowInterstitial(const std::string& placement, Mediora::Action close);
    // `success` runs on the main thread only when the reward is earned; `fail` is not used.
    static void ShowRewarded(const std::string& placement, Mediora::Action success,
                             Mediora::Action fail = {});
    static void SetBannerVisible(bool visible);
    static bool IsBannerVisible() { return bannerVisible; }
    // A short notice: the ad controller's toast, on the main thread.
    static void ShowMessage(const std::string& text);
};

// Every placement the game's requests carry (banners carry none).
namespace AdPlacements {
inline constexpr const char* kAppOpen[] = {"APPOPENAD_OPEN_GAME", "return_game", "test"};
inline constexpr const char* kInterstitial[] = {"exit_garage",
                                                "exit_trackview",
                                                "exit_home_settings",
                                                "exit_shop",
                                                "exit_dailybonus",
                                                "load_track",
                                                "load_freestyle",
                                                "load_race",
                                                "load_garage",
                                                "next_level_free",
                                                "retry_level_free",
                                                "next_level_race",
                                                "retry_level_race",
                                                "replay",
                                                "next_track",
                                                "load_level_free",
                                                "load_level_race",
                                                "next_character",
                                                "reset",
                                                "wasted",
                                                "continue",
                                                "test"};
inline constexpr const char* kRewarded[] = {"unlock_car",
                                            "free_rewards_garage",
                                            "free_rewards_home",
                                            "free_rewards_shop",
                                            "free_rewards_cash",
                                            "free_rewards_wingame",
                                            "unlock_track",
                                            "unlock_track_gt",
                                            "unlock_arena",
                                            "watch_ad_get_nitro",
                                            "x3_complete_reward",
                                            "countdown_x3_complete_reward",
                                            "skip",
                                            "car_offer",
                                            "x2_dailyreward",
                                            "test"};
}  // namespace AdPlacements
