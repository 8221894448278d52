#pragma once
#include "sdk/crash/CrashReporter.hpp"
#include "sdk/firebase/Crashlytics.hpp"

namespace sdk::firebase {

// Crash reports of the game go to Crashlytics.
class CrashlyticsReporter : public crash::CrashReporter {
public:
    void LogException(const std::string& message) override { Crashlytics::LogException(message); }
    void Log(const std::string& message) override { Crashlytics::Log(message); }
};

}  // namespace sdk::firebase
