#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace eng {

// Writes `text` to a temporary file beside `file`, syncs it and renames it over `file` in one step, so
// a crash or kill leaves the old file or the new one, never half of one. On failure `why` says why.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& why);

// A file in the data folder that lines are appended to and that never grows past a cap: the line that
// would take it over moves it to "<name>.1" (the one previous file kept, an older one dropped) and
// starts a fresh file. Any thread may append.
class CappedFile {
public:
    static constexpr std::uintmax_t kDefaultCap = 4u << 20;

    explicit CappedFile(std::filesystem::path file, std::uintmax_t cap = kDefaultCap);
    // Appends `text` and a newline, flushed; false when the file cannot be written.
    bool AppendLine(const std::string& text);
    const std::filesystem::path& path() const { return file_; }
    static std::filesystem::path PreviousOf(const std::filesystem::path& file);

    // Appends to `file` under a shared lock per process; for writers that keep no CappedFile.
    static bool AppendLineTo(const std::filesystem::path& file, const std::string& text,
                             std::uintmax_t cap = kDefaultCap);
    // The cap AppendLineTo uses when given the default; tests lower it to write past it quickly.
    static void SetDefaultCapForTests(std::uintmax_t cap);

private:
    std::filesystem::path file_;
    std::uintmax_t cap_;
    std::mutex mutex_;
};

}  // namespace eng
