/*
 * Writes and reads the per-service journal files. Append builds a complete line first and takes
 * the mutex only to choose the folder and write; Read parses the file back line by line. The one
 * mutex covers the folder override and file access for all services.
 */
#include "sdk/common/SdkJournal.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "engine/core/DataFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace sdk::common {
namespace {
std::mutex mutex;
std::filesystem::path folderOverride;

// Callers hold the mutex, since this reads folderOverride. The folder is worked out anew on each
// call, so it follows the current runtime; without one it is relative to the working directory.
std::filesystem::path Folder() {
    if (!folderOverride.empty()) return folderOverride;
    if (auto* runtime = eng::Runtime::CurrentOrNull()) return runtime->dataDir() / "sdk";
    return std::filesystem::path("sdk");
}

std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    // The remainder is the part within the second: 1700000000123 ms leaves 123.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}
}  // namespace

std::filesystem::path SdkJournal::FileFor(std::string_view service) {
    std::lock_guard lock(mutex);
    return Folder() / (std::string(service) + ".jsonl");
}

void SdkJournal::Append(std::string_view service, std::string_view call, const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = UtcNow();
    line["call"] = call;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    // Invalid UTF-8 from the game is replaced rather than dropping the line.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    std::lock_guard lock(mutex);
    auto folder = Folder();
    if (!eng::CappedFile::AppendLineTo(folder / (std::string(service) + ".jsonl"), text)) {
        // Shared by all services and guarded by the mutex, so a failing disk logs one error, not
        // one per line.
        static bool warned = false;
        if (!warned) eng::LogError("SDK journal cannot write to " + folder.string());
        warned = true;
    }
}

std::vector<nlohmann::ordered_json> SdkJournal::Read(std::string_view service) {
    std::vector<nlohmann::ordered_json> out;
    std::lock_guard lock(mutex);
    std::ifstream in(Folder() / (std::string(service) + ".jsonl"));
    std::string line;
    while (std::getline(in, line)) {
        // Parsing without exceptions marks a bad line, such as one cut short, as discarded. A file
        // that cannot be opened gives an empty result.
        auto j = nlohmann::ordered_json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

void SdkJournal::SetFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex);
    folderOverride = std::move(folder);
}

}  // namespace sdk::common
