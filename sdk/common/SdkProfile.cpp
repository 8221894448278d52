/*
 * Holds one process-wide JSON profile behind a mutex. Load and Set replace it as a whole, and the
 * stored value stays an object, so Section can search it without checking its type. Readers
 * receive copies and are unaffected by a later replacement.
 */
#include "sdk/common/SdkProfile.hpp"

#include <fstream>
#include <mutex>

#include "engine/core/Log.hpp"

namespace sdk::common {
namespace {
std::mutex mutex;
nlohmann::json profile = nlohmann::json::object();
std::string source;
}  // namespace

bool SdkProfile::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    nlohmann::json parsed;
    if (in) parsed = nlohmann::json::parse(in, nullptr, false);
    if (!in || parsed.is_discarded() || !parsed.is_object()) {
        eng::LogError("SDK profile " + file.string() + " could not be read; the stand-ins use their defaults");
        // Reset takes the mutex through Set, so it has to run before this method locks it.
        Reset();
        return false;
    }
    std::lock_guard lock(mutex);
    profile = std::move(parsed);
    source = file.string();
    return true;
}

void SdkProfile::Set(nlohmann::json p) {
    std::lock_guard lock(mutex);
    profile = p.is_object() ? std::move(p) : nlohmann::json::object();
    source.clear();
}

void SdkProfile::Reset() { Set(nlohmann::json::object()); }

nlohmann::json SdkProfile::Section(std::string_view service) {
    std::lock_guard lock(mutex);
    auto it = profile.find(service);
    // A section that is present but not an object counts as absent.
    if (it == profile.end() || !it->is_object()) return nlohmann::json::object();
    return *it;
}

std::string SdkProfile::Source() {
    std::lock_guard lock(mutex);
    return source;
}

}  // namespace sdk::common
