#pragma once
#include <string>

namespace sdk::firebase {

// Crash reports; written to <data folder>/sdk/crashlytics.jsonl. Any thread may call.
class Crashlytics {
public:
    static void LogException(const std::string& message);
    static void Log(const std::string& message);
};

}  // namespace sdk::firebase
