/*
 * Holds the ad counters and lists their fields for a visitor, which is given a key and a reference
 * for each field.
 */
#pragma once
#include <string>
#include <vector>

// Rewarded videos watched toward one car priced in videos.
class RewardedAdCounter {
public:
    std::string id;
    int count = 0;

    // Self may be const or not, so one field list can serve both reading and writing. A new field
    // must be added here to be visited.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("count", self.count);
    }
};

// The ad counters of the player record.
class AdsData {
public:
    bool removedAds = false;
    int interstitialImpression = 0;
    int rewardedImpression = 0;
    std::vector<RewardedAdCounter> rewardedAdCounters;

    int GetRewardedAdsCount(const std::string& carId) const;
    void AddRewardedAdsCount(const std::string& carId, int n);
    void RemoveRewardedAdsCount(const std::string& carId);

    // The list is handed over whole; its elements have their own Fields.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("removedAds", self.removedAds);
        visit("interstitialImpression", self.interstitialImpression);
        visit("rewardedImpression", self.rewardedImpression);
        visit("rewardedAdCounters", self.rewardedAdCounters);
    }
};
