#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk::common {

// What the game sent to a service, one JSON object a line in <data folder>/sdk/<service>.jsonl,
// appended and flushed line by line so a crash loses nothing written before it. Any thread may append.
class SdkJournal {
public:
    // Adds "time" (UTC, ISO-8601 with milliseconds) and "call" in front of the record's own fields.
    static void Append(std::string_view service, std::string_view call,
                       const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    static std::filesystem::path FileFor(std::string_view service);
    // Every record of a service so far, in order; lines that do not parse are skipped.
    static std::vector<nlohmann::ordered_json> Read(std::string_view service);
    // Folder override for tools; empty returns to <current runtime's data folder>/sdk.
    static void SetFolder(std::filesystem::path folder);
};

}  // namespace sdk::common
