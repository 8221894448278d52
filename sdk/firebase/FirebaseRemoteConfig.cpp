/*
 * Serves configuration values from three text maps: defaults, last fetched and active. FetchAsync
 * plays a server scripted by the profile and fills the fetched map in a delayed main-thread
 * callback; ActivateAsync copies that map over the active one; GetValue reads the active map first
 * and the defaults second. A fetched value therefore stays invisible until it is activated. Tasks
 * carry the outcome to the caller, while the fetch status and times are kept in the shared info
 * record.
 */
#include "sdk/firebase/FirebaseRemoteConfig.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "sdk/common/SdkHub.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "sdk/common/SdkProfile.hpp"

namespace sdk::firebase {
namespace {
constexpr const char* kService = "remoteconfig";

// The instance lives and dies with its runtime, as the client's state dies with the process.
struct RemoteConfigHolder : eng::Subsystem {
    FirebaseRemoteConfig config;
};

// Numbers take their JSON spelling: the integer 5 becomes "5" and the double 2.0 becomes "2.0".
// LongValue gives 0 for the latter, as its text is not a whole integer.
std::string Text(const DefaultValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<X, std::string>)
                return x;
            else
                return nlohmann::json(x).dump();
        },
        v);
}

// A string is taken without its quotes, which dump would add. Anything else keeps its JSON text,
// so true becomes "true" and a nested object becomes one line of JSON.
std::string Text(const nlohmann::json& v) {
    return v.is_string() ? v.get<std::string>() : v.dump();
}

nlohmann::ordered_json AsJson(const std::map<std::string, std::string>& values) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [k, v] : values) j[k] = v;
    return j;
}
}  // namespace

int64_t ConfigValue::LongValue() const {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    // The whole text must be used up: "12" gives 12, but "12abc", " 12" and "+12" give 0. A number
    // too large for 64 bits sets the error code and also gives 0.
    return ec == std::errc() && p == text_.data() + text_.size() ? v : 0;
}

double ConfigValue::DoubleValue() const {
    if (text_.empty()) return 0;
    char* end = nullptr;
    double v = std::strtod(text_.c_str(), &end);
    return end == text_.c_str() + text_.size() ? v : 0;
}

bool ConfigValue::BooleanValue() const {
    std::string t = text_;
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "true" || t == "1" || t == "yes" || t == "on";
}

FirebaseRemoteConfig& FirebaseRemoteConfig::DefaultInstance() {
    common::MainThreadQueue::Attach();
    return eng::Runtime::Current().GetSubsystem<RemoteConfigHolder>().config;
}

Task<> FirebaseRemoteConfig::SetDefaultsAsync(
    const std::vector<std::pair<std::string, DefaultValue>>& defaults) {
    nlohmann::ordered_json logged = nlohmann::ordered_json::object();
    for (const auto& entry : defaults) {
        const std::string& k = entry.first;
        // Overwrites the keys it is given and leaves defaults from earlier calls in place. The
        // journal entry keeps the native type, while the map holds only text.
        defaults_[k] = Text(entry.second);
        std::visit([&](const auto& x) { logged[k] = x; }, entry.second);
    }
    common::SdkJournal::Append(kService, "setDefaults", {{"defaults", logged}});
    Task<> task;
    task.SetResult({});
    return task;
}

Task<> FirebaseRemoteConfig::FetchAsync(std::chrono::seconds cacheAge) {
    auto section = common::SdkProfile::Section("firebase");
    auto fetch = section.contains("fetch") && section["fetch"].is_object() ? section["fetch"]
                                                                           : nlohmann::json::object();
    auto outcome = common::Value<std::string>(fetch, "outcome", "success");
    double seconds = common::Number(fetch, "seconds", 1.0, 0.0, 3600.0);
    double throttleSeconds = common::Number(fetch, "throttleSeconds", 3600.0, 0.0, 365.0 * 24 * 3600);
    common::SdkJournal::Append(kService, "fetch", {{"cacheAgeSeconds", cacheAge.count()}});

    Task<> task;
    auto now = std::chrono::system_clock::now();
    // With a cache age of 3600 s, a success 600 s old is reused and one 4000 s old is not. A
    // failed or pending last status also forces a new fetch, even if older values are still held.
    if (cacheAge.count() > 0 && hasFetched_ && info_.lastFetchStatus == LastFetchStatus::Success &&
        now - info_.fetchTime < cacheAge) {
        task.SetResult({});  // served from the cache
        return task;
    }
    // The task is returned without a result and nothing is posted, so code waiting on it must cope
    // with no answer. Values fetched earlier stay available for activation.
    if (outcome == "never") {
        info_.lastFetchStatus = LastFetchStatus::Pending;
        return task;
    }
    // Copied into the callback below, as are the outcome and throttle time, so the answer reflects
    // the profile at the time of the call and not at completion.
    nlohmann::json server = section.contains("remoteValues") && section["remoteValues"].is_object()
                                ? section["remoteValues"]
                                : nlohmann::json::object();
    // The completion is posted to the main thread, where the instance lives.
    common::MainThreadQueue::Post(
        [this, task, outcome, throttleSeconds, server]() mutable {
            auto at = std::chrono::system_clock::now();
            // A payload past 1 MB is no configuration; it fails the fetch instead of filling memory.
            if (outcome == "success" && server.dump().size() > (1u << 20)) {
                eng::LogWarning("Firebase stand-in: the remote-config payload is over 1 MB; fetch failed");
                // Changing the outcome sends the fetch through the last branch below without the
                // unknown-outcome warning. The limit is 1,048,576 bytes of dumped JSON; exactly
                // that many still pass.
                outcome = "failed";
            }
            if (outcome == "success") {
                // Cleared first so that a key the server no longer holds disappears, rather than
                // surviving from the previous fetch.
                fetched_.clear();
                for (auto& [k, v] : server.items()) fetched_[k] = Text(v);
                hasFetched_ = true;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.fetchTime = at;
                common::SdkJournal::Append(kService, "fetchResult",
                                           {{"outcome", outcome}, {"values", AsJson(fetched_)}});
                task.SetResult({});
                return;
            }
            common::SdkJournal::Append(kService, "fetchResult", {{"outcome", outcome}});
            if (outcome == "throttled") {
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                // Counted from the completion, not from the call: 3600 puts the end one hour after
                // this callback runs. The cast is needed because a duration in floating-point
                // seconds does not convert implicitly to the clock's integer ticks.
                info_.throttledEndTime = at + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                  std::chrono::duration<double>(throttleSeconds));
                task.SetError("fetch throttled");
            } else if (outcome == "canceled") {
                // Cancelling leaves the info record as it was, so the status of the previous fetch
                // still shows.
                task.SetCanceled();
            } else {
                if (outcome != "failed")
                    eng::LogWarning("Firebase stand-in: unknown fetch outcome \"" + outcome +
                                    "\", failing the fetch");
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                task.SetError("fetch failed");
            }
        },
        seconds);
    return task;
}

Task<bool> FirebaseRemoteConfig::ActivateAsync() {
    // Compared before the copy, since afterwards the maps would be equal. Activating a first fetch
    // of one key gives true; activating again without a new fetch gives false.
    bool changed = hasFetched_ && active_ != fetched_;
    if (hasFetched_) active_ = fetched_;
    common::SdkJournal::Append(kService, "activate", {{"changed", changed}});
    Task<bool> task;
    task.SetResult(changed);
    return task;
}

ConfigValue FirebaseRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
    // An unknown key yields an empty text with the static source, which reads as 0, false or "".
    // The source is what tells it from a key really set to an empty text.
    return {};
}

}  // namespace sdk::firebase
