// The SDK profile file and the numbers the stand-ins read from it.
#include <fstream>

#include "fuzz/FuzzSupport.hpp"
#include "sdk/common/AdPlan.hpp"
#include "sdk/common/SdkHub.hpp"
#include "sdk/common/SdkProfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheRuntime();
    // The process id keeps parallel fuzzing processes off each other's file; the static path is
    // built once and every input overwrites it.
    static const auto file = std::filesystem::temp_directory_path() / ("brontix-fuzz-profile-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string why;
    if (!sdk::common::SdkProfile::Load(file, &why)) return 0;
    for (const char* section : {"device", "max", "amazon", "admob", "firebase", "adjust", "zorvan", "ump"}) {
        auto s = sdk::common::SdkProfile::Section(section);
        sdk::common::Number(s, "seed", 1, 0, 4294967295.0);
        for (auto& [key, v] : s.items())
            if (v.is_object()) {
                // The limits passed are those of a 32-bit int, because converting a double beyond
                // them is undefined; volatile keeps the conversion from being optimised away.
                volatile int code = static_cast<int>(sdk::common::Number(v, "errorCode", -1, -2147483648.0, 2147483647.0));
                volatile int price = static_cast<int>(sdk::common::Number(v, "revenue", 0.001, 0.0, 1000.0) * 1000);
                (void)code;
                (void)price;
            }
    }
    sdk::common::SdkProfile::Reset();
    return 0;
}
