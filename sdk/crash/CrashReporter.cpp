/*
 * Keeps one process-wide reporter behind a mutex and supplies the default that writes reports to
 * disk. A caller takes a shared pointer from Current and reports through it, so Install can swap
 * the slot while an older reporter stays alive until its last holder lets go. In the default
 * reporter both kinds of report meet in Append, which asks File for the path each time.
 */
#include "sdk/crash/CrashReporter.hpp"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/DataFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace sdk::crash {
namespace {
std::mutex installMutex;
std::shared_ptr<CrashReporter>& Slot() {
    static std::shared_ptr<CrashReporter> reporter;
    return reporter;
}
}  // namespace

std::shared_ptr<CrashReporter> CrashReporter::Current() {
    std::lock_guard lock(installMutex);
    auto& slot = Slot();
    // An empty slot is filled here, so Install with a null pointer brings back the default at the
    // next call.
    if (!slot) slot = std::make_shared<JsonLinesCrashReporter>();
    return slot;
}

void CrashReporter::Install(std::shared_ptr<CrashReporter> reporter) {
    std::lock_guard lock(installMutex);
    Slot() = std::move(reporter);
}

JsonLinesCrashReporter::JsonLinesCrashReporter(std::filesystem::path folder) : folder_(std::move(folder)) {}

// An explicit folder wins over the runtime's. With neither, the empty path tells Append to log the
// message instead of writing.
std::filesystem::path JsonLinesCrashReporter::File() const {
    std::filesystem::path folder = folder_;
    if (folder.empty())
        if (auto* rt = eng::Runtime::CurrentOrNull()) folder = rt->dataDir();
    if (folder.empty()) return {};
    return folder / kFileName;
}

void JsonLinesCrashReporter::LogException(const std::string& message) { Append("exception", message); }
void JsonLinesCrashReporter::Log(const std::string& message) { Append("log", message); }

void JsonLinesCrashReporter::Append(const char* kind, const std::string& message) {
    auto file = File();
    if (file.empty()) {
        eng::LogWarning("Crash report without a data folder: " + message);
        return;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    nlohmann::json line = {{"time_ms", ms}, {"kind", kind}, {"message", message}};
    // Replace bad UTF-8 rather than throw: a report must never take the game down.
    if (!eng::CappedFile::AppendLineTo(file, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        eng::LogError("Could not write the crash report file " + file.string());
}

}  // namespace sdk::crash
