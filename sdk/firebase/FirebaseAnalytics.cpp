/*
 * Writes user ids, events and user properties as records of one journal service, with the call
 * name telling them apart.
 */
#include "sdk/firebase/FirebaseAnalytics.hpp"

#include "sdk/common/SdkJournal.hpp"

namespace sdk::firebase {
namespace {
constexpr const char* kService = "analytics";
}

void FirebaseAnalytics::SetUserId(const std::string& id) {
    common::SdkJournal::Append(kService, "setUserId", {{"id", id}});
}

void FirebaseAnalytics::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // Starts as an object so that an event without parameters logs {} rather than null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Each value keeps its own JSON type, so the integer 3 is written as 3 and the double 3.0 as
    // 3.0. If a name repeats, the last value wins.
    for (auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    common::SdkJournal::Append(kService, "logEvent", {{"name", name}, {"params", params}});
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    common::SdkJournal::Append(kService, "setUserProperty", {{"name", name}, {"value", value}});
}

}  // namespace sdk::firebase
