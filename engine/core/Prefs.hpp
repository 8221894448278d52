#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace eng {

// The preference store: string, int and float values by key, kept in one JSON file.
// Saving writes a temporary file of its own, flushes it and renames it over the old one; a save with
// nothing changed since the last one writes nothing. While a store is open its data folder is locked, so a
// second instance of the game on the same folder reads the store but never writes it.
class Prefs {
public:
    explicit Prefs(std::filesystem::path file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    // A value that is not finite is refused with a warning; the key keeps what it had.
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // Where an entry that could not be read is kept (its stored text, as a string), so the rest loads.
    static std::string BackupKey(const std::string& key) { return key + ".unreadable"; }

    // Instance side, for the runtime and tests.
    using Value = std::variant<int, float, std::string>;
    void Set(const std::string& key, Value value);
    std::optional<Value> Get(const std::string& key) const;
    bool Has(const std::string& key) const;
    void Delete(const std::string& key);
    void Clear();
    // True when everything is on disk afterwards. Never throws.
    bool SaveToDisk();
    void LoadFromDisk();
    const std::filesystem::path& file() const { return file_; }
    // Nothing is written this run: the folder is another instance's, or an unreadable store could not be
    // set aside and is left untouched.
    bool readOnly() const;
    bool folderInUse() const;
    // Changes that are not on disk (a save failed or was not allowed).
    bool unsaved() const;

    // Failures a test can force on setting an unreadable store aside, as a read-only folder gives them
    // (a test running as root would not see them otherwise).
    struct Faults {
        bool rename = false;
        bool copy = false;
    };
    static Faults& faults();

private:
    void LockFolder();
    void RemoveStaleTemporaries();
    // Keeps an unreadable store for a person to look at; read-only when that cannot be done.
    void SetAsideLocked(const std::string& reason);
    void Changed() { dirty_ = true, ++generation_; }

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = true;
    uint64_t generation_ = 0;
    bool readOnly_ = false;
    bool folderInUse_ = false;
    bool readOnlyReported_ = false;
    int lockFd_ = -1;
    mutable std::mutex mutex_;
    std::mutex saveMutex_;
};

}  // namespace eng
