#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace sdk::firebase {

// One event parameter: a text, a 64-bit integer or a double.
struct Parameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

// Firebase Analytics. Everything logged goes to <data folder>/sdk/analytics.jsonl; any thread may call.
// Like the service, it takes events whether or not the dependency check has finished.
class FirebaseAnalytics {
public:
    static void SetUserId(const std::string& id);
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void SetUserProperty(const std::string& name, const std::string& value);
};

}  // namespace sdk::firebase
