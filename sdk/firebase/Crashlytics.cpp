/*
 * Turns exception reports and log lines into "crashlytics" journal records, told apart by their
 * call name.
 */
#include "sdk/firebase/Crashlytics.hpp"

#include "sdk/common/SdkJournal.hpp"

namespace sdk::firebase {

void Crashlytics::LogException(const std::string& message) {
    common::SdkJournal::Append("crashlytics", "logException", {{"message", message}});
}

void Crashlytics::Log(const std::string& message) {
    common::SdkJournal::Append("crashlytics", "log", {{"message", message}});
}

}  // namespace sdk::firebase
