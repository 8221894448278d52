/*
 * Keeps typed preferences in memory and mirrors them to one JSON file. The static calls forward to
 * the current Runtime's store, whose instance methods share `values_` under `mutex_`. A real
 * change sets `dirty_` and raises `generation_`. SaveToDisk takes a snapshot of the map under the
 * lock, writes it with the lock released, then compares generations to see whether the store is
 * still dirty. Loading sets aside what it cannot read, either a single entry or the whole file,
 * and carries on with the rest.
 */
#include "engine/core/Prefs.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/DataFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {
namespace fs = std::filesystem;
namespace {
Prefs& Store() { return Runtime::Current().prefs(); }

std::string Reason(int err) { return std::strerror(err); }

// One stored entry; empty when it cannot be taken back as it was written.
std::optional<Prefs::Value> ReadEntry(const nlohmann::json& entry) {
    // The checks are strict so that a value is never bent to fit: a wrong shape, an unknown type
    // name or a value of another kind all give empty, and LoadFromDisk then backs the entry up.
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) return std::nullopt;
    const auto& type = entry["type"];
    const auto& v = entry["value"];
    if (type == "int" && v.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so each signedness needs its own
        // range test. 2147483647 passes, while 2147483648 is refused instead of wrapping to a
        // negative int.
        bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                           : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (fits) return Prefs::Value(static_cast<int>(v.get<int64_t>()));
        return std::nullopt;
    }
    if (type == "float" && v.is_number()) {
        double d = v.get<double>();
        // The range is tested as a double before narrowing: 1e39 is finite as a double but beyond
        // the largest float (about 3.4e38), so it is refused. A whole number such as 3 is accepted
        // for a float.
        if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()))
            return Prefs::Value(static_cast<float>(d));
        return std::nullopt;
    }
    if (type == "string" && v.is_string()) return Prefs::Value(v.get<std::string>());
    return std::nullopt;
}

// Only the float alternative can fail this, which is why Set may read the refused value with
// std::get<float>.
bool Finite(const Prefs::Value& value) {
    auto* f = std::get_if<float>(&value);
    return !f || std::isfinite(*f);
}
}  // namespace

// The order matters. Locking comes first because it decides `folderInUse_` and `readOnly_`: the
// first keeps this instance from deleting temporaries another one may be writing, and the second
// stops the load from moving a file that belongs to the other instance.
Prefs::Prefs(fs::path file) : file_(std::move(file)) {
    LockFolder();
    if (!folderInUse_) RemoveStaleTemporaries();
    LoadFromDisk();
}

Prefs::~Prefs() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

// Takes an exclusive lock on a separate `data.lock`, since a save replaces the store file itself
// by renaming. Only a lock held elsewhere makes the store read-only; other failures are logged and
// leave saving enabled.
void Prefs::LockFolder() {
    fs::path dir = file_.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path lock = dir / "data.lock";
    // O_CLOEXEC keeps a program started with exec from inheriting the descriptor and holding the
    // lock after this store has closed it.
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder we cannot write to: saving will fail and say so; nothing to guard.
        LogWarning("Could not lock the data folder " + dir.string() + ": " + Reason(errno));
        return;
    }
    // LOCK_NB makes a second instance fail at once instead of hanging until the first one exits.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            folderInUse_ = readOnly_ = true;
            LogError("The data folder " + dir.string() +
                     " is in use by another instance of the game; this one will not save anything");
        } else {
            LogWarning("Could not lock the data folder " + dir.string() + ": " + Reason(err));
        }
        return;
    }
    // The descriptor stays open for the life of the store, because closing it would release the
    // lock.
    lockFd_ = fd;
}

void Prefs::RemoveStaleTemporaries() {
    // Only the owner of the lock gets here, so these are left by a run that was killed mid-save.
    std::error_code ec;
    // Matches by prefix, so for a store named `prefs.json` both `prefs.json.tmp` and
    // `prefs.json.tmp42` are removed, but `prefs.json` itself is not.
    std::string prefix = file_.filename().string() + ".tmp";
    for (auto it = fs::directory_iterator(file_.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (!it->path().filename().string().starts_with(prefix)) continue;
        // A separate error code, because the loop ends when `ec` is set; one file that cannot be
        // removed must not stop the others from being tried.
        std::error_code rm;
        if (fs::remove(it->path(), rm)) Log("Removed " + it->path().string() + ", left by an unfinished save");
    }
}

void Prefs::LoadFromDisk() {
    std::lock_guard lock(mutex_);
    values_.clear();
    // Holds for both early returns below: with the file missing or set aside, the next save writes
    // a file even if no preference was changed.
    dirty_ = true;
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::ifstream in(file_);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // With exceptions turned off, bad input comes back as a discarded value, which is tested next.
    auto doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        SetAsideLocked(doc.is_discarded() ? "it is not valid JSON" : "it is not a JSON object");
        return;
    }
    bool clean = true;
    for (auto& [key, entry] : doc.items()) {
        if (auto value = ReadEntry(entry)) {
            values_[key] = std::move(*value);
            continue;
        }
        // One bad entry costs that entry only; what it held is kept beside the others.
        clean = false;
        std::string text = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The backup never takes a key the file already has.
        std::string aside = BackupKey(key);
        // Looks in the whole document as well as in what is loaded so far, so a key that comes
        // later in the file is not taken either. If `volume` is bad and `volume.unreadable`
        // exists, the text goes to `volume.unreadable-2`, then `-3`, and so on.
        for (int n = 2; doc.contains(aside) || values_.count(aside); ++n) aside = BackupKey(key) + "-" + std::to_string(n);
        values_[aside] = text;
        LogWarning("Preference \"" + key + "\" could not be read (" + text + "); kept under \"" + aside + "\"");
    }
    // After a clean load memory matches the file and a save has nothing to do. With backups made,
    // the store is dirty so that the next save writes them out.
    dirty_ = !clean;
}

// The caller must hold `mutex_`, which is not recursive. Tries a move, then a copy, and gives up
// saving only when both fail, since a later save would then overwrite the sole copy of the old
// content.
void Prefs::SetAsideLocked(const std::string& reason) {
    values_.clear();
    std::string what = "Preference store " + file_.string() + " could not be read (" + reason + "); ";
    if (readOnly_) {
        LogError(what + "left in place, and this run will not save");
        return;
    }
    // The clock count gives each set-aside file its own name, so earlier ones are kept.
    auto stamp = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    auto aside = file_;
    aside += ".unreadable-" + stamp;
    if (!faults().rename && ::rename(file_.c_str(), aside.c_str()) == 0) {
        LogError(what + "moved to " + aside.string() + " and starting empty");
        return;
    }
    std::string moveWhy = faults().rename ? "refused" : Reason(errno);
    std::error_code ec;
    // After a successful copy the unreadable original is still in place, and the next save
    // replaces it.
    if (faults().copy) ec = std::make_error_code(std::errc::read_only_file_system);
    else if (fs::copy_file(file_, aside, ec)) {
        LogError(what + "it could not be moved (" + moveWhy + "), so it was copied to " + aside.string() +
                 "; starting empty");
        return;
    }
    readOnly_ = true;
    LogError(what + "it could neither be moved (" + moveWhy + ") nor copied aside (" + ec.message() +
             "); it is left in place untouched, and this run will not save preferences");
}

// Takes `saveMutex_` before `mutex_`. The second is held only to build the text and to update the
// flags, so readers and writers of preferences do not wait for the disk.
bool Prefs::SaveToDisk() {
    // Saves follow one another; a change made while one writes stays pending for the next.
    std::lock_guard saving(saveMutex_);
    std::string text;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (readOnly_) {
            // Reported once per store, so repeated saves do not fill the log.
            if (!readOnlyReported_) {
                readOnlyReported_ = true;
                LogError("Preference store " + file_.string() + " was not saved: it is read-only for this run");
            }
            // A read-only store with nothing pending still counts as saved.
            return !dirty_;
        }
        if (!dirty_) return true;
        generation = generation_;
        try {
            nlohmann::json doc = nlohmann::json::object();
            for (auto& [key, value] : values_) {
                if (auto* i = std::get_if<int>(&value)) doc[key] = {{"type", "int"}, {"value", *i}};
                else if (auto* f = std::get_if<float>(&value)) doc[key] = {{"type", "float"}, {"value", *f}};
                else doc[key] = {{"type", "string"}, {"value", std::get<std::string>(value)}};
            }
            // Bytes that are not UTF-8 become U+FFFD, as the record writer does.
            text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
        } catch (const std::exception& e) {
            LogError("Preference store " + file_.string() + " could not be saved: " + e.what());
            return false;
        }
    }
    std::string why;
    if (!WriteFileAtomically(file_, text, why)) {
        LogError("Preference store " + file_.string() + " could not be saved: " + why);
        return false;
    }
    std::lock_guard lock(mutex_);
    // If the snapshot was taken at generation 7 and a Set during the write made it 8, the flag
    // stays set and the next save picks that change up.
    if (generation_ == generation) dirty_ = false;
    return true;
}

// One static instance, so a forced failure applies to every store in the process until it is
// reset.
Prefs::Faults& Prefs::faults() {
    static Faults f;
    return f;
}

bool Prefs::readOnly() const {
    std::lock_guard lock(mutex_);
    return readOnly_;
}
bool Prefs::folderInUse() const {
    std::lock_guard lock(mutex_);
    return folderInUse_;
}
bool Prefs::unsaved() const {
    std::lock_guard lock(mutex_);
    return dirty_;
}

void Prefs::Set(const std::string& key, Value value) {
    if (!Finite(value)) {
        LogWarning("Preference \"" + key + "\" was not set: " + std::to_string(std::get<float>(value)) +
                   " is not a finite number");
        return;
    }
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    // Setting an equal value does not dirty the store. Variants compare their type too, so
    // replacing int 1 with float 1.0 is a change.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    Changed();
}
std::optional<Prefs::Value> Prefs::Get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}
bool Prefs::Has(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}
void Prefs::Delete(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key)) Changed();
}
void Prefs::Clear() {
    std::lock_guard lock(mutex_);
    // Must be tested before the clear; emptying an already empty store leaves nothing to save.
    if (!values_.empty()) Changed();
    values_.clear();
}

void Prefs::SetInt(const std::string& key, int value) { Store().Set(key, value); }
// Types are not converted: a key holding float 2.0 gives the default here, just as a missing key
// does. GetFloat and GetString work the same way.
int Prefs::GetInt(const std::string& key, int defaultValue) {
    auto v = Store().Get(key);
    if (auto* i = v ? std::get_if<int>(&*v) : nullptr) return *i;
    return defaultValue;
}
void Prefs::SetFloat(const std::string& key, float value) { Store().Set(key, value); }
float Prefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = Store().Get(key);
    if (auto* f = v ? std::get_if<float>(&*v) : nullptr) return *f;
    return defaultValue;
}
void Prefs::SetString(const std::string& key, const std::string& value) { Store().Set(key, value); }
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = Store().Get(key);
    if (auto* s = v ? std::get_if<std::string>(&*v) : nullptr) return *s;
    return defaultValue;
}
bool Prefs::HasKey(const std::string& key) { return Store().Has(key); }
void Prefs::DeleteKey(const std::string& key) { Store().Delete(key); }
void Prefs::DeleteAll() { Store().Clear(); }
// The result is dropped here; a failed save shows up in the log and through `unsaved()`.
void Prefs::Save() { Store().SaveToDisk(); }

}  // namespace eng
