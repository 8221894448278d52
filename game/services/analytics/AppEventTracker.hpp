#pragma once
#include <string>

#include "game/foundation/config/BrontixMode.hpp"
#include "game/services/analytics/AnalyticsRecords.hpp"

// One operation per game event. Every one is dropped while analytics is not ready.
class AppEventTracker {
public:
    static void PushEventProperty_Level(int level);
    static void PushEventProperty_RemoveAds(bool removed);
    static void PushEventML(const std::string& name);
    static void PushEventMachineLearning(Analytics::ML_EVENT_TYPE type);
    static void PushEvent_Feature_ForceAds(int n);
    static void PushEvent_Feature_RewardedAds(int n);
    static void PushEvent_Level(int level, float duration, bool start, bool win, BrontixMode mode);
    static void PushEvent_RewardedButton(int session);
    // currency: 0 cash, 1 diamonds, anything else rewarded videos.
    static void PushEvent_UnlockCar(int currency, const std::string& carId);
    // type: "color", "decal" or "wheel".
    static void PushEvent_CarCustomize(const std::string& type, const std::string& carId);
    static void PushEvent_EntryClick(const std::string& position, BrontixMode mode);
    static void PushEvent_SelectMode(const std::string& name);

    // Kept in the facade without callers.
    static void LogEventAdsRevenue(const std::string& name, float value);
    static void PushEventRemove_Ads();
    static void PushEvent_PurchaseRemoveAds();
    static void PushEvent_IAP(const std::string& id, double value);
    static void PushEvent_SessionFullAds(int session, int count);
    static void PushEvent_DayFullAds(int day, int count);
    static void PushEvent_SessionRewardAds(int session, int count);
    static void PushEvent_DayRewardAds(int day, int count);
    static void PushEvent_DayActive(int day);
    static void PushEvent_LevelCompleted(int level);

    // "_garage" while the garage was opened from the home menu, else "_play".
    static const char* PlaceSuffix();
    // The float's shortest round-trip text ("0", "12.5").
    static std::string FloatText(float value);
};
