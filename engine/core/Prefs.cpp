#include "engine/core/Prefs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {
namespace {
Prefs& Store() { return Runtime::Current().prefs(); }

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) return false;
    std::filesystem::rename(tmp, file, ec);
    if (ec) return false;
    // Make the rename itself durable.
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) { LoadFromDisk(); }

void Prefs::LoadFromDisk() {
    std::lock_guard lock(mutex_);
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    bool good = !doc.is_discarded() && doc.is_object();
    if (good) {
        for (auto& [key, entry] : doc.items()) {
            if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
                good = false;
                break;
            }
            const auto& type = entry["type"];
            const auto& v = entry["value"];
            if (type == "int" && v.is_number_integer()) values_[key] = v.get<int>();
            else if (type == "float" && v.is_number()) values_[key] = v.get<float>();
            else if (type == "string" && v.is_string()) values_[key] = v.get<std::string>();
            else {
                good = false;
                break;
            }
        }
    }
    if (good) return;
    values_.clear();
    // Keep the unreadable file for a person to look at; start empty.
    auto stamp = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    auto aside = file_;
    aside += ".unreadable-" + stamp;
    std::filesystem::rename(file_, aside, ec);
    LogError("Preference store " + file_.string() + " could not be read; moved to " + aside.string() +
             " and starting empty");
}

bool Prefs::SaveToDisk() {
    nlohmann::json doc = nlohmann::json::object();
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, value] : values_) {
            nlohmann::json entry;
            if (auto* i = std::get_if<int>(&value)) entry = {{"type", "int"}, {"value", *i}};
            else if (auto* f = std::get_if<float>(&value)) entry = {{"type", "float"}, {"value", *f}};
            else entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
            doc[key] = entry;
        }
    }
    if (WriteFileAtomically(file_, doc.dump(1))) return true;
    LogError("Preference store " + file_.string() + " could not be saved");
    return false;
}

void Prefs::Set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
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
    values_.erase(key);
}
void Prefs::Clear() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

void Prefs::SetInt(const std::string& key, int value) { Store().Set(key, value); }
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
void Prefs::Save() { Store().SaveToDisk(); }

}  // namespace eng
