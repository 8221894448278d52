/*
 * Tallies rewarded ads per car id in a linearly searched list; adding creates the entry that later
 * calls find, and an absent id counts as zero.
 */
#include "game/foundation/records/AdsData.hpp"

#include <algorithm>

#include "game/foundation/util/Saturating.hpp"

int AdsData::GetRewardedAdsCount(const std::string& carId) const {
    for (const auto& c : rewardedAdCounters)
        if (c.id == carId) return c.count;
    return 0;
}

void AdsData::AddRewardedAdsCount(const std::string& carId, int n) {
    for (auto& c : rewardedAdCounters)
        if (c.id == carId) {
            SaturatingAdd(c.count, n);
            return;
        }
    rewardedAdCounters.push_back({carId, n});
}

void AdsData::RemoveRewardedAdsCount(const std::string& carId) {
    auto it = std::find_if(rewardedAdCounters.begin(), rewardedAdCounters.end(),
                           [&](const RewardedAdCounter& c) { return c.id == carId; });
    // Erasing end() is undefined behaviour, so an id without an entry must skip it.
    if (it != rewardedAdCounters.end()) rewardedAdCounters.erase(it);
}
