#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "sdk/firebase/Task.hpp"

namespace sdk::firebase {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::chrono::system_clock::time_point throttledEndTime{};
    std::chrono::system_clock::time_point fetchTime{};
};

// A remote value: the service keeps every value as text and converts on read.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}
    int64_t LongValue() const;   // 0 when the text is not an integer
    double DoubleValue() const;  // 0 when the text is not a number
    bool BooleanValue() const;   // "true", "1", "yes", "on" (any case) are true
    const std::string& StringValue() const { return text_; }
    ValueSource Source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

using DefaultValue = std::variant<int64_t, double, bool, std::string>;

// Remote Config, one per runtime. The profile's "firebase" section scripts the server:
//   "remoteValues": {key: value, ...}  what the server holds (numbers, booleans or texts);
//   "fetch": {"outcome": "success" | "throttled" | "failed" | "canceled" | "never",
//             "seconds": 1.0, "throttleSeconds": 3600}.
// Every call is written to <data folder>/sdk/remoteconfig.jsonl. Main thread only.
class FirebaseRemoteConfig {
public:
    static FirebaseRemoteConfig& DefaultInstance();

    Task<> SetDefaultsAsync(const std::vector<std::pair<std::string, DefaultValue>>& defaults);
    // A cache age of zero always asks the server; a longer one reuses a successful fetch younger than it.
    Task<> FetchAsync(std::chrono::seconds cacheAge);
    // Makes the last fetched values the active ones; true when anything changed.
    Task<bool> ActivateAsync();
    const ConfigInfo& Info() const { return info_; }
    ConfigValue GetValue(const std::string& key) const;

private:
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool hasFetched_ = false;
    ConfigInfo info_;
};

}  // namespace sdk::firebase
