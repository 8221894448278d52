#pragma once

// Counters and one-shot flags of the player record.
class TempData {
public:
    int musicGarageIndex = 0;
    int musicTrackIndex = 0;
    bool forceBackHomeFromFirstSession = false;
    int receiveRewardIndex = -1;
    int dailyRewardLastDay = -1;  // day of the year of the last daily-reward claim
    bool logEvent_FirstSessionLoadingCompleted = false;
    bool logEvent_FirstSessionPlayHomeClicked = false;
    bool logEvent_FirstSessionMapClicked = false;
    bool logEvent_FirstSessionPlayGarageClicked = false;
    bool showPopupRampModeUnlock = false;
    bool showPopupFreeModeUnlock = false;
    int startLevelCount = 0;
    int startLevelArenaCount = 0;
    int startLevelRaceCount = 0;
    int finishLevelCount = 0;
    int finishLevelArenaCount = 0;
    int finishLevelRaceCount = 0;
    int dailyRewardLastYear = -1;  // local year of that claim: the day alone repeats every year

    // Available once the local date is past the day of the last claim.
    bool IsDailyRewardAvailable() const;
    void OnReceiveDailyReward();
    // Takes today's local date.
    void OnAfterLoad();
    // Records from before the claim year: a claim day later in the year than today was last year's.
    void MigrateClaimYear();

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("musicGarageIndex", self.musicGarageIndex);
        visit("musicTrackIndex", self.musicTrackIndex);
        visit("forceBackHomeFromFirstSession", self.forceBackHomeFromFirstSession);
        visit("receiveRewardIndex", self.receiveRewardIndex);
        visit("dailyRewardLastDay", self.dailyRewardLastDay);
        visit("logEvent_FirstSessionLoadingCompleted", self.logEvent_FirstSessionLoadingCompleted);
        visit("logEvent_FirstSessionPlayHomeClicked", self.logEvent_FirstSessionPlayHomeClicked);
        visit("logEvent_FirstSessionMapClicked", self.logEvent_FirstSessionMapClicked);
        visit("logEvent_FirstSessionPlayGarageClicked", self.logEvent_FirstSessionPlayGarageClicked);
        visit("showPopupRampModeUnlock", self.showPopupRampModeUnlock);
        visit("showPopupFreeModeUnlock", self.showPopupFreeModeUnlock);
        visit("startLevelCount", self.startLevelCount);
        visit("startLevelArenaCount", self.startLevelArenaCount);
        visit("startLevelRaceCount", self.startLevelRaceCount);
        visit("finishLevelCount", self.finishLevelCount);
        visit("finishLevelArenaCount", self.finishLevelArenaCount);
        visit("finishLevelRaceCount", self.finishLevelRaceCount);
        visit("dailyRewardLastYear", self.dailyRewardLastYear);
    }

private:
    int todayDayOfYear = 0;
    int todayYear = 0;
};
