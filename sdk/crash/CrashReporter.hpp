#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace sdk::crash {

// Where the game sends non-fatal exception reports and breadcrumbs. The crash-reporting service
// installs its own; until then reports go to the JSON-lines stand-in below.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // A caught exception, reported as non-fatal.
    virtual void LogException(const std::string& message) = 0;
    // A breadcrumb line kept with the next report.
    virtual void Log(const std::string& message) = 0;

    // The reporter in use; any thread.
    static std::shared_ptr<CrashReporter> Current();
    static void Install(std::shared_ptr<CrashReporter> reporter);
};

// Appends every report as one JSON line to <data folder>/crash_reports.jsonl.
class JsonLinesCrashReporter : public CrashReporter {
public:
    // Empty folder: the current runtime's data folder at the time of each report.
    explicit JsonLinesCrashReporter(std::filesystem::path folder = {});
    void LogException(const std::string& message) override;
    void Log(const std::string& message) override;

    static constexpr const char* kFileName = "crash_reports.jsonl";
    std::filesystem::path File() const;

private:
    void Append(const char* kind, const std::string& message);
    std::filesystem::path folder_;
    std::mutex mutex_;
};

}  // namespace sdk::crash
