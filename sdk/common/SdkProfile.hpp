#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk::common {

// The script every SDK stand-in reads: one JSON object with a section per service
// ("firebase", "adjust", "max", ...). Chosen with --sdk-profile; tests set it directly.
class SdkProfile {
public:
    // Replaces the profile with the file's object. A missing or unreadable file, or one that is not a
    // JSON object, logs an error and leaves the profile empty, so every stand-in uses its defaults.
    static bool Load(const std::filesystem::path& file, std::string* reason = nullptr);
    static void Set(nlohmann::json profile);
    static void Reset();
    // A copy of one service's section; an empty object when the profile has none.
    static nlohmann::json Section(std::string_view service);
    // Where the profile came from ("" when set in code or empty).
    static std::string Source();
};

// A typed value of a section, or the fallback when the key is absent or of another type.
template <class T>
T Value(const nlohmann::json& section, std::string_view key, T fallback) {
    if (!section.is_object()) return fallback;
    auto it = section.find(key);
    if (it == section.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->template get<bool>() : fallback;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return it->is_number() ? it->template get<T>() : fallback;
    } else if constexpr (std::is_convertible_v<T, std::string>) {
        return it->is_string() ? T(it->template get<std::string>()) : fallback;
    } else {
        return fallback;
    }
}

}  // namespace sdk::common
