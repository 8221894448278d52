#pragma once
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace eng {

// The preference store: string, int and float values by key, kept in one JSON file.
// Saving writes a temporary file, flushes it and renames it over the old one.
class Prefs {
public:
    explicit Prefs(std::filesystem::path file);

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // Instance side, for the runtime and tests.
    using Value = std::variant<int, float, std::string>;
    void Set(const std::string& key, Value value);
    std::optional<Value> Get(const std::string& key) const;
    bool Has(const std::string& key) const;
    void Delete(const std::string& key);
    void Clear();
    bool SaveToDisk();
    void LoadFromDisk();
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    mutable std::mutex mutex_;
};

}  // namespace eng
