/*
 * Works out the language name on the first Get and keeps it, under a mutex, until Set replaces it.
 */
#include "engine/core/SystemLanguage.hpp"

#include <cstdlib>
#include <mutex>

namespace eng {
namespace {
std::mutex mutex;
std::string language;

std::string FromEnvironment() {
    const char* lang = std::getenv("LANG");
    std::string code = lang ? std::string(lang).substr(0, 2) : "";
    // "ru_RU.UTF-8" is cut to "ru" and gives Russian; another code or an unset LANG gives English.
    return code == "ru" ? "Russian" : "English";
}
}  // namespace

std::string SystemLanguage::Get() {
    std::lock_guard lock(mutex);
    if (language.empty()) language = FromEnvironment();
    return language;
}

void SystemLanguage::Set(std::string value) {
    std::lock_guard lock(mutex);
    language = std::move(value);
}

}  // namespace eng
