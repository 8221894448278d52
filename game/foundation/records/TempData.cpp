/*
 * Gates the daily reward by local date, comparing the last claim with a today that only
 * OnAfterLoad refreshes.
 */
#include "game/foundation/records/TempData.hpp"

#include <utility>

#include "game/foundation/records/GameClock.hpp"
#include "game/foundation/util/Saturating.hpp"

bool TempData::IsDailyRewardAvailable() const {
    // The year is compared first, so day 365 of 2023 comes before day 1 of 2024.
    return std::pair(dailyRewardLastYear, dailyRewardLastDay) < std::pair(todayYear, todayDayOfYear);
}

void TempData::OnReceiveDailyReward() {
    SaturatingIncrement(receiveRewardIndex);
    dailyRewardLastDay = todayDayOfYear;
    dailyRewardLastYear = todayYear;
}

void TempData::OnAfterLoad() {
    CivilDate today = GameClock::LocalToday();
    todayDayOfYear = today.dayOfYear;
    todayYear = today.year;
}

void TempData::MigrateClaimYear() {
    // Needs OnAfterLoad first.
    if (dailyRewardLastDay < 0 || dailyRewardLastYear >= 0) return;
    dailyRewardLastYear = dailyRewardLastDay <= todayDayOfYear ? todayYear : todayYear - 1;
}
