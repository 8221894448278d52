/*
 * Gives the text sent to analytics for each enum value of the records. Each Name function keeps a
 * table indexed by the enum's number and reads it through Lookup, so table order and enum order
 * must change together.
 */
#include "game/services/analytics/AnalyticsRecords.hpp"

#include <array>

namespace Analytics {
namespace {
template <size_t N, class E>
const char* Lookup(const std::array<const char*, N>& names, E e) {
    // A negative value turns into a huge index and so also falls back to "NONE". A table declared
    // longer than its list would hold null entries that this check does not catch.
    auto i = static_cast<size_t>(e);
    return i < N ? names[i] : "NONE";
}
}  // namespace

const char* Feature_AD_TRACK::Name(ACTION_NAME a) {
    static constexpr std::array<const char*, 7> names{"NONE",  "_request",   "_load", "_load_fail",
                                                      "_show", "_show_fail", "_click"};
    return Lookup(names, a);
}

const char* Feature_LEVEL_STATUS::Name(ACTION_NAME a) {
    static constexpr std::array<const char*, 3> names{"NONE", "_start", "_finish"};
    return Lookup(names, a);
}
const char* Feature_LEVEL_STATUS::Name(USE_HELP u) {
    static constexpr std::array<const char*, 3> names{"NONE", "_yes", "_no"};
    return Lookup(names, u);
}
const char* Feature_LEVEL_STATUS::Name(RESULT r) {
    static constexpr std::array<const char*, 3> names{"NONE", "_win", "_lose"};
    return Lookup(names, r);
}
const char* Feature_LEVEL_STATUS::Name(MODE m) {
    static constexpr std::array<const char*, 4> names{"NONE", "_career", "_gt", "_arena"};
    return Lookup(names, m);
}

const char* Name(USER_PROPERTIES_TYPE t) {
    // This enum has no NONE member, so index 0 is a real property and "NONE" appears only for a
    // value out of range.
    static constexpr std::array<const char*, 5> names{"unlock_level", "time_play", "status_remove_ads",
                                                      "last_force_ads", "ram_device"};
    return Lookup(names, t);
}

const char* Name(ML_EVENT_TYPE t) {
    // Positions must match ML_EVENT_TYPE one for one; an entry inserted in only one of the two
    // shifts the names of all later events.
    static constexpr std::array<const char*, 14> names{
        "fs_total_session_1",    "fs_total_session_2",    "fs_total_session_4",     "fs_total_session_6",
        "fs_force_ad_success_5", "fs_force_ad_success_9", "fs_force_ad_success_12", "fs_level_win_5",
        "fs_level_win_10",       "fs_level_win_15",       "fs_level_win_20",        "session1_rewardads_2",
        "session1_rewardads_4",  "session1_rewardads_6"};
    return Lookup(names, t);
}

}  // namespace Analytics
