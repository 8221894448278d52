/*
 * Holds the life of the single player record: read from the preference store, brought up to date,
 * changed in memory and written back. Load replaces current with the stored record or a new one,
 * and both pass through OnAfterLoad before use. The resource functions work on current and change
 * nothing while it is null.
 */
#include "game/foundation/records/UserData.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "game/foundation/records/GameClock.hpp"
#include "game/foundation/records/RecordJson.hpp"
#include "game/foundation/util/Saturating.hpp"

namespace {
int* Balance(UserData& data, ResourceType type) {
    switch (type) {
        case ResourceType::Cash: return &data.cash;
        case ResourceType::Diamond: return &data.diamond;
    }
    return nullptr;
}
// Balances wrap like the 32-bit counters they are; no bounds.
int WrappingAdd(int a, int b) {
    // Going through unsigned keeps the wrap defined, where signed overflow would not be:
    // 2147483647 + 1 becomes -2147483648.
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

std::unique_ptr<UserData> UserData::ReadStored() {
    std::string text = DecryptData(eng::Prefs::GetString(storeKey, ""));
    if (text.empty()) return nullptr;
    auto json = nlohmann::json::parse(text, nullptr, false);
    // Parsing reports failure through a discarded value instead of throwing. Valid JSON that is
    // not an object, such as "[]", is treated the same way.
    if (json.is_discarded() || !json.is_object()) {
        // Keep what was there before anything overwrites it, and start over.
        eng::Prefs::SetString(corruptStoreKey, text);
        eng::Prefs::Save();
        eng::LogError(std::string("The stored player record is not valid JSON; kept it under \"") + corruptStoreKey +
                      "\" and started a new record");
        return nullptr;
    }
    auto record = std::make_unique<UserData>();
    // Reads over a default record, so a key missing from the text keeps its default; without
    // "dataVersion" it stays 0 and the migrations run.
    RecordJson::Read(json, *record);
    return record;
}

bool UserData::Load(bool forceReload) {
    if (!forceReload && isLoaded) return false;
    current = ReadStored();
    if (!current) {
        current = std::make_unique<UserData>();
        current->nitroCount = 0;
        current->level = 1;
        current->levelTrack = 1;
        current->levelFree = 1;
        current->levelRace = 1;
        current->cash = 0;
        current->diamond = 0;
        current->isNitroUnlocked = false;
    }
    current->OnAfterLoad();
    isLoaded = true;
    return true;
}

void UserData::OnAfterLoad() {
    isDifferentDayFromLastSession = false;
    // Any difference in UTC date adds one active day, however long the gap. A new record has no
    // last time, so it takes the other branch and starts at 1.
    if (auto last = GameClock::ParseIso8601(lastActiveTime)) {
        if (GameClock::UtcDate(GameClock::UtcNow()) != GameClock::UtcDate(*last)) {
            SaturatingIncrement(dayActive);
            isDifferentDayFromLastSession = true;
        }
    } else if (dayActive == 0) {
        dayActive = 1;
    }
    // A record holding only level 7 continues with levelTrack 7.
    levelTrack = std::max(level, levelTrack);
    SaturatingIncrement(session);
    // Decided once, before dataVersion is raised, because the two migrations run at different
    // points: MigrateClaimYear needs the date that tempData.OnAfterLoad has just taken.
    bool migrate = dataVersion < currentDataVersion;
    if (migrate) carData.MigrateCarIds();
    carData.OnAfterLoad();
    tempData.OnAfterLoad();
    if (migrate) tempData.MigrateClaimYear();
    dataVersion = currentDataVersion;
}

void UserData::Save() {
    if (!current || !isLoaded) return;
    // Stamped before the JSON is made, so the next load can compare its date with this one.
    current->lastActiveTime = GameClock::ToIso8601(GameClock::UtcNow());
    eng::Prefs::SetString(storeKey, EncryptData(current->ToJson()));
    eng::Prefs::Save();
}

std::string UserData::ToJson() const { return RecordJson::ToText(*this); }

void UserData::AddResource(ResourceType type, int amount) {
    if (!current) {
        eng::LogError("UserData.AddResource before the player record was loaded");
        return;
    }
    if (int* balance = Balance(*current, type)) *balance = WrappingAdd(*balance, amount);
    // Raised even when the type matches no balance.
    onChangeResource.Invoke();
}

void UserData::SpendResource(ResourceType type, int amount) {
    // Negated as unsigned so that even the lowest int has a defined result; spending 30 adds -30.
    AddResource(type, static_cast<int>(0u - static_cast<uint32_t>(amount)));
}

int UserData::GetResource(ResourceType type) {
    int* balance = current ? Balance(*current, type) : nullptr;
    return balance ? *balance : 0;
}

void UserData::SetResource(ResourceType type, int amount) {
    // Does not raise onChangeResource, unlike AddResource.
    if (int* balance = current ? Balance(*current, type) : nullptr) *balance = amount;
}

// The three counters start at 1, so the sum stays at 3 until one of them advances.
bool UserData::IsFirstLevel() const { return levelTrack + levelRamp + levelFree < 4; }

void UserData::ResetStatics() {
    current.reset();
    isLoaded = false;
    onChangeResource.Clear();
}
