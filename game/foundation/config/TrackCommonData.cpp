/*
 * Looks up the cash reward for a level; the three modes differ only in the table they pass to one
 * shared lookup.
 */
#include "game/foundation/config/TrackCommonData.hpp"

#include <algorithm>

namespace {
// Level 1 reads index 0. In the Track table level 0 clamps to index 0 and gives 200, and level 20
// clamps to index 14 and gives 1000.
int Entry(const std::array<int, 15>& table, int level) {
    int last = static_cast<int>(table.size()) - 1;
    // Widened so that the lowest int cannot overflow when made 0-based.
    long long index = std::clamp(static_cast<long long>(level) - 1, 0LL, static_cast<long long>(last));
    return table[static_cast<size_t>(index)];
}
}  // namespace

int TrackCommonData::GetRewardCashForLevel(int level) { return Entry(rewardCashPool, level); }
int TrackCommonData::GetRewardCashForLevelFree(int level) { return Entry(rewardCashPoolFree, level); }
int TrackCommonData::GetRewardCashForLevelRace(int level) { return Entry(rewardCashPoolRace, level); }
