#pragma once
#include <string>

namespace eng {

// The device's language by its English name ("English", "Russian"), read from LANG unless set.
struct SystemLanguage {
    static std::string Get();
    static void Set(std::string language);
};

}  // namespace eng
