#include "sdk/common/SdkProfile.hpp"

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/Log.hpp"

namespace sdk::common {
namespace {
std::mutex mutex;
nlohmann::json profile = nlohmann::json::object();
std::string source;
}  // namespace

bool SdkProfile::Load(const std::filesystem::path& file, std::string* reason) {
    std::ifstream in(file);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    // The order matters: a file that cannot be opened also leaves the text empty, and empty text
    // also fails to parse, so the first match names the real cause.
    const char* why = !in                       ? "it cannot be opened"
                      : text.empty()            ? "it is empty"
                      : parsed.is_discarded()   ? "it is not JSON"
                      : !parsed.is_object()     ? "it is not a JSON object"
                                                : nullptr;
    if (why) {
        eng::LogError("SDK profile " + file.string() + " could not be read (" + why + "); the stand-ins use their defaults");
        if (reason) *reason = why;
        // Called without the lock held, because Set takes the mutex and it is not recursive.
        Reset();
        return false;
    }
    for (auto& [name, section] : parsed.items())
        if (!section.is_object())
            eng::LogWarning("SDK profile " + file.string() + ": section \"" + name + "\" is not an object; ignored");
    std::lock_guard lock(mutex);
    profile = std::move(parsed);
    source = file.string();
    return true;
}

void SdkProfile::Set(nlohmann::json p) {
    std::lock_guard lock(mutex);
    // Anything but an object becomes an empty one, so Section can look up keys without checking
    // the profile's type.
    profile = p.is_object() ? std::move(p) : nlohmann::json::object();
    source.clear();
}

void SdkProfile::Reset() { Set(nlohmann::json::object()); }

nlohmann::json SdkProfile::Section(std::string_view service) {
    std::lock_guard lock(mutex);
    auto it = profile.find(service);
    if (it == profile.end() || !it->is_object()) return nlohmann::json::object();
    return *it;
}

std::string SdkProfile::Source() {
    std::lock_guard lock(mutex);
    return source;
}

}  // namespace sdk::common
