#pragma once
#include <array>
#include <memory>

#include "engine/core/Behaviour.hpp"
#include "engine/render/Sprite.hpp"

// Per-level data on every level template, and the cash rewards per level of each mode.
class TrackCommonData : public eng::Behaviour {
public:
    int rewardCash = 200;
    int rewardDiamond = 0;
    int resetCount = 0;
    std::shared_ptr<eng::Sprite> frameIcon;  // the map tile's picture

    static constexpr std::array<int, 15> rewardCashPool{200, 250, 350, 350, 400, 450, 500, 600,
                                                        650, 650, 700, 750, 800, 900, 1000};
    static constexpr std::array<int, 15> rewardCashPoolFree{300, 350, 400, 450, 500, 550, 600, 650,
                                                            700, 750, 800, 850, 900, 950, 1000};
    static constexpr std::array<int, 15> rewardCashPoolRace = rewardCashPoolFree;

    // `level` is 1-based; levels outside 1..15 take the nearest end of the table.
    static int GetRewardCashForLevel(int level);
    static int GetRewardCashForLevelFree(int level);
    static int GetRewardCashForLevelRace(int level);
};
