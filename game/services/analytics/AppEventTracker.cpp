/*
 * Turns game events into analytics names and parameters and sends them by one of two routes. Level
 * records, user properties, machine-learning events and ad revenue go through Tracker or
 * TrackerController, where the controller checks readiness. The other events are built here and
 * pass through LogIfReady straight to FirebaseAnalytics. Neither route queues, so an event pushed
 * before Firebase is ready is lost. The class keeps no state of its own; it reads the player's
 * level from UserData and the place from TempGlobalEvent at the moment of the call.
 */
#include "game/services/analytics/AppEventTracker.hpp"

#include <charconv>

#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "sdk/firebase/FirebaseAnalytics.hpp"

using Analytics::Tracker;
using sdk::firebase::FirebaseAnalytics;

namespace {
int64_t LevelTrack() {
    // Arguments are built before LogIfReady tests readiness, so this can run before any user data
    // exists; level 1 is reported then.
    return UserData::current ? UserData::current->levelTrack : 1;
}

void LogIfReady(const std::string& name, const std::vector<sdk::firebase::Parameter>& parameters = {}) {
    if (Tracker::IsReady()) FirebaseAnalytics::LogEvent(name, parameters);
}

Analytics::USER_PROPERTIES Property(Analytics::USER_PROPERTIES_TYPE type, std::string value) {
    Analytics::USER_PROPERTIES p;
    p.user_properties = type;
    p.value = std::move(value);
    return p;
}
}  // namespace

const char* AppEventTracker::PlaceSuffix() {
    return TempGlobalEvent::garageReady ? "_garage" : "_play";
}

std::string AppEventTracker::FloatText(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range buf to end.
    // Unlike printf formatting it ignores the locale, so the decimal separator stays a point.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void AppEventTracker::PushEventProperty_Level(int level) {
    Tracker::SetUserProperties(
        Property(Analytics::USER_PROPERTIES_TYPE::unlock_level, std::to_string(level)));
}

void AppEventTracker::PushEventProperty_RemoveAds(bool removed) {
    Tracker::SetUserProperties(
        Property(Analytics::USER_PROPERTIES_TYPE::status_remove_ads, removed ? "true" : "false"));
}

void AppEventTracker::PushEventML(const std::string& name) {
    Tracker::LogEventML(name);
}
void AppEventTracker::PushEventMachineLearning(Analytics::ML_EVENT_TYPE type) {
    Tracker::LogEventML(type);
}
void AppEventTracker::PushEvent_Feature_ForceAds(int n) {
    Tracker::LogEventML("fs_forced_ads_" + std::to_string(n));
}
void AppEventTracker::PushEvent_Feature_RewardedAds(int n) {
    Tracker::LogEventML("fs_rewarded_ads_" + std::to_string(n));
}

// For a start event the win and duration arguments are ignored: the record carries "0" and
// RESULT::NONE. A finish with duration 12.5 and win false carries "12.5" and _lose.
void AppEventTracker::PushEvent_Level(int level, float duration, bool start, bool win, BrontixMode mode) {
    using R = Analytics::Feature_LEVEL_STATUS;
    R record;
    record.action_name = start ? R::ACTION_NAME::_start : R::ACTION_NAME::_finish;
    record.level = std::to_string(level);
    record.duration = FloatText(start ? 0.f : duration);
    record.result = start ? R::RESULT::NONE : (win ? R::RESULT::_win : R::RESULT::_lose);
    // The reported mode names differ from the enum's own: Track is sent as career, Ramp as gt and
    // Free as arena.
    switch (mode) {
        case BrontixMode::Track:
            record.mode = R::MODE::_career;
            break;
        case BrontixMode::Ramp:
            record.mode = R::MODE::_gt;
            break;
        case BrontixMode::Free:
            record.mode = R::MODE::_arena;
            break;
        default:
            record.mode = R::MODE::NONE;
            break;
    }
    Tracker::LogEvent(record);
}

// Gated like every other event: with Firebase unavailable nothing may reach the client.
void AppEventTracker::PushEvent_RewardedButton(int session) {
    LogIfReady("rewarded_button", {{"session", session}});
}

void AppEventTracker::PushEvent_UnlockCar(int currency, const std::string& carId) {
    // The currency and the place become part of the event name, not parameters. Currency 1 with
    // the garage open gives "unlock_car_diamond_garage"; currency 2 or -1 outside it gives
    // "unlock_car_ads_play".
    const char* kind = currency == 0 ? "cash" : currency == 1 ? "diamond" : "ads";
    LogIfReady(std::string("unlock_car_") + kind + PlaceSuffix(),
               {{"car_id", carId}, {"level", LevelTrack()}});
}

void AppEventTracker::PushEvent_CarCustomize(const std::string& type, const std::string& carId) {
    LogIfReady("purchase_" + type + PlaceSuffix(), {{"car_id", carId}, {"level", LevelTrack()}});
}

void AppEventTracker::PushEvent_EntryClick(const std::string& position, BrontixMode mode) {
    // The position is the prefix of the event name, so "shop" gives "shop_click". The mode is
    // split in two here: whatever is not Track counts as "gt".
    LogIfReady(position + "_click",
               {{"level", LevelTrack()}, {"mode", mode == BrontixMode::Track ? "career" : "gt"}});
}

void AppEventTracker::PushEvent_SelectMode(const std::string& name) {
    LogIfReady(name);
}

void AppEventTracker::LogEventAdsRevenue(const std::string& name, float value) {
    // No readiness test is needed at this point, because the controller's own method makes it;
    // only a null controller has to be caught.
    if (auto* c = Analytics::TrackerController::Instance()) c->LogEventAdsRevenue(name, value);
}
void AppEventTracker::PushEventRemove_Ads() {
    LogIfReady("remove_ads");
}
void AppEventTracker::PushEvent_PurchaseRemoveAds() {
    LogIfReady("remove_ads");
}
void AppEventTracker::PushEvent_IAP(const std::string& id, double value) {
    LogIfReady("iap", {{"id", id}, {"value", value}});
}
void AppEventTracker::PushEvent_SessionFullAds(int s, int c) {
    // Both numbers go into the name, so each pair is a separate event: session 2 with count 3
    // gives "session2_fullads_3".
    LogIfReady("session" + std::to_string(s) + "_fullads_" + std::to_string(c));
}
void AppEventTracker::PushEvent_DayFullAds(int d, int c) {
    LogIfReady("day" + std::to_string(d) + "_fullads_" + std::to_string(c));
}
void AppEventTracker::PushEvent_SessionRewardAds(int s, int c) {
    LogIfReady("session" + std::to_string(s) + "_rewardads_" + std::to_string(c));
}
void AppEventTracker::PushEvent_DayRewardAds(int d, int c) {
    LogIfReady("day" + std::to_string(d) + "_rewardads_" + std::to_string(c));
}
void AppEventTracker::PushEvent_DayActive(int d) {
    LogIfReady("day_active_" + std::to_string(d));
}
void AppEventTracker::PushEvent_LevelCompleted(int l) {
    LogIfReady("level_completed_" + std::to_string(l));
}
