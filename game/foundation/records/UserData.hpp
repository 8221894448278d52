#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "game/foundation/records/ActorData.hpp"
#include "game/foundation/records/AdsData.hpp"
#include "game/foundation/records/CarData.hpp"
#include "game/foundation/records/ProgressData.hpp"
#include "game/foundation/records/TempData.hpp"

enum class ResourceType { Cash = 0, Diamond = 1 };

// The player's one persistent record, kept as JSON under "user_data" in the preference store.
// Everyone reads and changes `current` in memory; only Save writes it.
class UserData {
public:
    std::string name = "Me";
    int level = 1;  // progress counter of earlier releases
    int levelTrack = 1;
    int levelRamp = 1;
    int levelFree = 1;
    int levelRace = 1;
    int cash = 0;
    int diamond = 0;
    int dayActive = 0;
    int session = 0;
    bool rated = false;
    std::string lastActiveTime;  // UTC time of the last save, ISO-8601
    int highScore = 0;
    int nitroCount = 0;
    bool isNitroUnlocked = false;
    AdsData adsData;
    CarData carData;
    ActorData actorData;
    TempData tempData;
    ProgressData progressData;
    // Which one-time migrations the record has been through; records without it have had none.
    int dataVersion = 0;

    // In memory only.
    std::chrono::system_clock::time_point activeTime;
    bool isDifferentDayFromLastSession = false;

    static constexpr int currentDataVersion = 1;
    static constexpr const char* storeKey = "user_data";
    static constexpr const char* corruptStoreKey = "user_data_corrupt";

    static inline std::unique_ptr<UserData> current;
    static inline eng::Event<> onChangeResource;

    // Loads `current` once per process (or again when forced); returns whether it loaded.
    static bool Load(bool forceReload);
    // Stamps lastActiveTime, writes `current` and flushes the store; nothing before the first load.
    static void Save();
    static bool IsLoaded() { return isLoaded; }

    static void AddResource(ResourceType type, int amount);
    static void SpendResource(ResourceType type, int amount);
    static int GetResource(ResourceType type);
    static void SetResource(ResourceType type, int amount);

    bool IsFirstLevel() const;

    // The stored text is plain JSON; these are kept as the place a cipher would go.
    static std::string EncryptData(const std::string& text) { return text; }
    static std::string DecryptData(const std::string& text) { return text; }

    std::string ToJson() const;

    // Back to the state of a fresh process; for tests.
    static void ResetStatics();

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("name", self.name);
        visit("level", self.level);
        visit("levelTrack", self.levelTrack);
        visit("levelRamp", self.levelRamp);
        visit("levelFree", self.levelFree);
        visit("levelRace", self.levelRace);
        visit("cash", self.cash);
        visit("diamond", self.diamond);
        visit("dayActive", self.dayActive);
        visit("session", self.session);
        visit("rated", self.rated);
        visit("lastActiveTime", self.lastActiveTime);
        visit("highScore", self.highScore);
        visit("nitroCount", self.nitroCount);
        visit("isNitroUnlocked", self.isNitroUnlocked);
        visit("adsData", self.adsData);
        visit("carData", self.carData);
        visit("actorData", self.actorData);
        visit("tempData", self.tempData);
        visit("progressData", self.progressData);
        visit("dataVersion", self.dataVersion);
    }

private:
    static inline bool isLoaded = false;
    // Null when nothing usable is stored.
    static std::unique_ptr<UserData> ReadStored();
    void OnAfterLoad();
};
