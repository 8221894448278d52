/*
 * Keeps the remote tunables in static fields, driven by one table that pairs each key name with a
 * pointer to its field. LoadCachedData fills the fields from preferences, and Initialize hands the
 * current values to Firebase as defaults and starts a fetch. After a successful fetch the values
 * are activated, then RefrectProperties copies them in, rebuilds the parsed lists and saves
 * everything for the next run. A number or text that fails its checks leaves the field as it was.
 */
#include "game/services/remote/RemoteConfigControl.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <chrono>
#include <cstdio>
#include <limits>
#include <variant>

#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "game/ads/MDRController.hpp"
#include "sdk/firebase/FirebaseRemoteConfig.hpp"

using sdk::firebase::FirebaseRemoteConfig;

namespace {

using Target = std::variant<int*, float*, bool*, std::string*>;
// The target points at the static field itself, so a write through the table is seen by every
// reader at once. A new setting needs its field, a row in the table and a line in ResetStatics.
struct Key {
    const char* name;
    Target target;
};

// In the order of the remote defaults.
const Key kKeys[] = {
    {"interstitialAds_Interval", &RemoteConfigControl::interstitialAds_Interval},
    {"velmar_Threshold", &RemoteConfigControl::velmar_Threshold},
    {"levelRateData", &RemoteConfigControl::levelRateData},
    {"tutorialEnabled", &RemoteConfigControl::tutorialEnabled},
    {"forcePlayFirstSession", &RemoteConfigControl::forcePlayFirstSession},
    {"forceBackHomeFromFirstSession", &RemoteConfigControl::forceBackHomeFromFirstSession},
    {"minRatingScore", &RemoteConfigControl::minRatingScore},
    {"enableSkyboxStartLevel", &RemoteConfigControl::enableSkyboxStartLevel},
    {"levelShowCarOffer", &RemoteConfigControl::levelShowCarOffer},
    {"trackLevelToUnlockGTMode", &RemoteConfigControl::trackLevelToUnlockGTMode},
    {"trackLevelToUnlockFreeMode", &RemoteConfigControl::trackLevelToUnlockFreeMode},
    {"trackLevelToUnlockRaceMode", &RemoteConfigControl::trackLevelToUnlockRaceMode},
    {"tutorialMode", &RemoteConfigControl::tutorialMode},
    {"lvSuggestNitros", &RemoteConfigControl::lvSuggestNitros},
    {"nitroSuggestionGap", &RemoteConfigControl::nitroSuggestionGap},
    {"ID_Admob_Bidding", &RemoteConfigControl::ID_Admob_Bidding},
};

// Runs f(name, field) over the keys in table order, the field a typed pointer.
template <class F>
void ForEachKey(F&& f) {
    // The visit calls f with the field's real pointer type, so callers pick the int, float, bool
    // or text branch at compile time. A new type in Target needs a branch in each of those
    // callers.
    for (auto& k : kKeys) std::visit([&](auto* field) { f(k.name, field); }, k.target);
}

// A value that would break its readers keeps the one in force.
bool AcceptInt(const char* key, int64_t value, int current) {
    // The range is tested while the value is still 64 bits wide, because the later cast to int
    // could silently change it. 3000000000 is refused here, for example.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        eng::LogWarning(std::string("Remote value of ") + key + " (" + std::to_string(value) +
                        ") does not fit 32 bits; keeping " + std::to_string(current));
        return false;
    }
    // Zero is accepted for the interval; -5 is refused and the current value, 30 by default,
    // stays.
    if (std::string_view(key) == "interstitialAds_Interval" && value < 0) {
        eng::LogWarning("Remote value of interstitialAds_Interval (" + std::to_string(value) +
                        ") is negative; keeping " + std::to_string(current));
        return false;
    }
    return true;
}

// A remote or cached text this long is no setting: refused before it costs memory.
constexpr size_t kMaxText = 1 << 20;

bool AcceptText(const char* key, const std::string& text, const char* from) {
    // The limit is inclusive: a text of exactly 1048576 bytes still passes.
    if (text.size() <= kMaxText) return true;
    eng::LogWarning(std::string(from) + " value of " + key + " is " + std::to_string(text.size()) +
                    " bytes, over 1 MB; keeping the previous one");
    return false;
}

// The whole text as a number the field can hold, else a warning and nothing.
std::optional<int64_t> RemoteInt(const char* key, const std::string& text, int current) {
    // Empty text is no error, so the field keeps its value without a warning.
    if (text.empty()) return std::nullopt;  // no value anywhere
    int64_t v = 0;
    // The parse must use up the whole text: "30" gives 30, while "30s" stops at the s and is
    // refused. Leading spaces, a plus sign and numbers beyond 64 bits are refused too.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && p == text.data() + text.size()) return v;
    // The log shows at most 40 characters of the refused text, which may be up to any length at
    // this point.
    eng::LogWarning(std::string("Remote value of ") + key + " (" + text.substr(0, 40) +
                    ") is not a whole number; keeping " + std::to_string(current));
    return std::nullopt;
}
std::optional<float> RemoteFloat(const char* key, const std::string& text, float current) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", hence the finite test. The size test catches numbers
    // such as 1e39, which fit a double but not a float, before the cast.
    if (end == text.c_str() + text.size() && std::isfinite(v) &&
        std::fabs(v) <= double(std::numeric_limits<float>::max()))
        return static_cast<float>(v);
    eng::LogWarning(std::string("Remote value of ") + key + " (" + text.substr(0, 40) +
                    ") is not a finite float; keeping " + std::to_string(current));
    return std::nullopt;
}

std::string UtcText(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // gmtime_r fills the local tm rather than a shared static one. Its years count from 1900 and
    // its months from 0, so both are adjusted when printed.
    gmtime_r(&tt, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d UTC", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Returns at least one piece and keeps empty ones: "3|8|15" gives three pieces, "3|" gives "3" and
// an empty one, and empty text gives a single empty piece.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        pieces.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return pieces;
        start = bar + 1;
    }
}

// Takes its own copy of the piece because it trims it. The value in out counts only when the
// result is true, since "8a" writes 8 and still returns false.
bool ParseInt(std::string piece, int& out) {
    auto first = piece.find_first_not_of(" \t\r\n");
    auto last = piece.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    piece = piece.substr(first, last - first + 1);
    // from_chars does not accept a leading plus, so it is removed first; " +8 " then reads as 8.
    if (!piece.empty() && piece[0] == '+') piece.erase(0, 1);
    auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
    return ec == std::errc() && p == piece.data() + piece.size();
}

// All or nothing: one bad piece, as in "3|x|15", replaces the whole list with the fallback. Empty
// text does the same, because its single empty piece is not a number. Order and duplicates are
// kept as written.
void ParseLevels(const std::string& text, std::vector<int>& levels, std::vector<int> fallback) {
    levels.clear();
    for (auto& piece : Split(text)) {
        int v = 0;
        if (!ParseInt(piece, v)) {
            levels = std::move(fallback);
            return;
        }
        levels.push_back(v);
    }
}

}  // namespace

void RemoteConfigControl::LoadCachedData() {
    ForEachKey([&](const char* name, auto* field) {
        using F = std::remove_pointer_t<decltype(field)>;
        if constexpr (std::is_same_v<F, int>) {
            // The current value is passed as the default, so a key that was not cached yet keeps
            // its field unchanged.
            int v = eng::Prefs::GetInt(name, *field);
            if (AcceptInt(name, v, *field)) *field = v;
        } else if constexpr (std::is_same_v<F, float>) {
            *field = eng::Prefs::GetFloat(name, *field);
        } else if constexpr (std::is_same_v<F, bool>) {
            *field = eng::Prefs::GetInt(name, *field ? 1 : 0) == 1;
        } else {
            std::string text = eng::Prefs::GetString(name, *field);
            if (AcceptText(name, text, "Cached")) *field = std::move(text);
        }
    });
    // The lists are derived from the text fields, so they are rebuilt after every field has been
    // loaded.
    ParseData();
    ParseDataAdmobBidding();
}

void RemoteConfigControl::Initialize() {
    // The ad networks are built before the fetch starts, so their creation does not wait for a
    // reply.
    SwapADS();

    std::vector<std::pair<std::string, sdk::firebase::DefaultValue>> defaults;
    // Defaults are the values in force now, not the built-in ones. Cached values loaded beforehand
    // therefore remain the answer for keys the server does not set. Numbers are widened to the
    // 64-bit integer and double types that the defaults take.
    ForEachKey([&](const char* name, auto* field) {
        using F = std::remove_pointer_t<decltype(field)>;
        if constexpr (std::is_same_v<F, int>)
            defaults.emplace_back(name, int64_t{*field});
        else if constexpr (std::is_same_v<F, float>)
            defaults.emplace_back(name, double{*field});
        else
            defaults.emplace_back(name, *field);
    });
    FirebaseRemoteConfig::DefaultInstance().SetDefaultsAsync(defaults);
    eng::Log("RemoteConfig configured and ready!");
    FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
    eng::Log("Fetching data...");
    eng::Ref<RemoteConfigControl> self(this);
    // A cache age of zero asks for new values rather than reusing recently fetched ones. The
    // service can still throttle the request, which FetchComplete logs.
    FirebaseRemoteConfig::DefaultInstance()
        .FetchAsync(std::chrono::seconds(0))
        .ContinueWithOnMainThread([self](const sdk::firebase::Task<>& task) {
            if (auto* c = self.Get()) c->FetchComplete(task);
        });
}

void RemoteConfigControl::FetchComplete(const sdk::firebase::Task<>& task) {
    // The task's own state is only logged; what happens next depends on the last fetch status
    // below.
    if (task.IsCanceled())
        eng::Log("Fetch canceled.");
    else if (task.IsFaulted())
        eng::Log("Fetch encountered an error.");
    else if (task.IsCompleted())
        eng::Log("Fetch completed successfully!");

    auto& rc = FirebaseRemoteConfig::DefaultInstance();
    const auto& info = rc.Info();
    using sdk::firebase::LastFetchStatus;
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Pending:
            eng::Log("Latest Fetch call still pending.");
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == sdk::firebase::FetchFailureReason::Throttled)
                eng::Log("Fetch throttled until " + UtcText(info.throttledEndTime));
            else
                eng::Log("Fetch failed for unknown reason");
            break;
        case LastFetchStatus::Success: {
            // The values are read once active, so the fetched ones are the ones read.
            eng::Ref<RemoteConfigControl> self(this);
            // Activation is asynchronous too, so reading waits for its continuation, again through
            // a Ref in case this object is gone by then.
            rc.ActivateAsync().ContinueWithOnMainThread([self](const sdk::firebase::Task<bool>&) {
                if (auto* c = self.Get()) c->RefrectProperties();
            });
            eng::Log("Remote data loaded and ready (last fetch time " + UtcText(info.fetchTime) + ").");
            break;
        }
    }
    // Runs after failed and pending fetches as well, and does not wait for the activation. It
    // signals that the fetch has ended, while isDataFetched tells whether values were applied.
    if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::RefrectProperties() {
    auto& rc = FirebaseRemoteConfig::DefaultInstance();
    ForEachKey([&](const char* name, auto* field) {
        auto value = rc.GetValue(name);
        using F = std::remove_pointer_t<decltype(field)>;
        // What a field cannot hold keeps the previous value, so this start and the next agree.
        if constexpr (std::is_same_v<F, int>) {
            // The text must first parse as a whole number and then pass the range checks; the cast
            // is reached only when both hold.
            if (auto v = RemoteInt(name, value.StringValue(), *field); v && AcceptInt(name, *v, *field))
                *field = static_cast<int>(*v);
        } else if constexpr (std::is_same_v<F, float>) {
            if (auto v = RemoteFloat(name, value.StringValue(), *field)) *field = *v;
        } else if constexpr (std::is_same_v<F, bool>) {
            *field = value.BooleanValue();
        } else {
            if (std::string text = value.StringValue(); AcceptText(name, text, "Remote")) *field = std::move(text);
        }
    });
    // Parsing follows the loop so that the lists match the new texts. Saving comes after the
    // checks, so a refused value does not replace the cached one.
    ParseData();
    ParseDataAdmobBidding();
    SaveData();
    isDataFetched = true;
}

void RemoteConfigControl::ParseData() {
    // The fallbacks repeat the built-in texts "3|8|15" and "2|10"; change them together with the
    // field defaults and ResetStatics.
    ParseLevels(levelRateData, rateLevels, {3, 8, 15});
    ParseLevels(levelShowCarOffer, showCarOfferLevels, {2, 10});
}

void RemoteConfigControl::ParseDataAdmobBidding() {
    IdsAdmobBidding.clear();
    // Without this return, Split would turn empty text into one empty id instead of an empty list.
    if (ID_Admob_Bidding.empty()) return;
    std::string text = ID_Admob_Bidding;
    // Spaces are removed everywhere, so "a | b" gives "a" and "b". Order is kept, as are empty
    // pieces between bars.
    std::erase(text, ' ');
    IdsAdmobBidding = Split(text);
}

// Stores each field under the name and type that LoadCachedData reads back; a bool is stored as 1
// or 0.
void RemoteConfigControl::SaveData() {
    ForEachKey([&](const char* name, auto* field) {
        using F = std::remove_pointer_t<decltype(field)>;
        if constexpr (std::is_same_v<F, int>)
            eng::Prefs::SetInt(name, *field);
        else if constexpr (std::is_same_v<F, float>)
            eng::Prefs::SetFloat(name, *field);
        else if constexpr (std::is_same_v<F, bool>)
            eng::Prefs::SetInt(name, *field ? 1 : 0);
        else
            eng::Prefs::SetString(name, *field);
    });
    eng::Prefs::Save();
}

void RemoteConfigControl::SwapADS() {
    remoteADS = Mediora::MDRController::GetDefaultADSConfig();
    eng::LogError("start init ads : " + std::to_string(eng::Runtime::Current().realtimeSinceStartup()));
    // A builder that was already assigned takes precedence, and the scenes are searched only when
    // there is none.
    if (!overriderNetwork) overriderNetwork = eng::FindFirstObjectOfType<Mediora::BaseOverriderNetwork>();
    if (auto* builder = overriderNetwork.Get())
        builder->CreateNetWork(remoteADS);
    else
        eng::LogError("RemoteConfigControl: no ad-network builder; no ad network is built");
}

// Repeats the initial values from the header, so a changed default must be changed in both places.
// The parsed lists are left empty, as in a fresh process, until ParseData and
// ParseDataAdmobBidding run again.
void RemoteConfigControl::ResetStatics() {
    interstitialAds_Interval = 30;
    velmar_Threshold = 0.01f;
    levelRateData = "3|8|15";
    tutorialEnabled = false;
    forcePlayFirstSession = false;
    forceBackHomeFromFirstSession = false;
    minRatingScore = 4;
    enableSkyboxStartLevel = 1;
    levelShowCarOffer = "2|10";
    trackLevelToUnlockGTMode = 10;
    trackLevelToUnlockFreeMode = 5;
    trackLevelToUnlockRaceMode = 15;
    tutorialMode = 0;
    lvSuggestNitros = 3;
    nitroSuggestionGap = 3;
    ID_Admob_Bidding = "";
    rateLevels.clear();
    showCarOfferLevels.clear();
    IdsAdmobBidding.clear();
    banner_collap_interval = 30;
    instance = {};
}
