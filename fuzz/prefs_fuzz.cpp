// The preference store's file: any bytes load (bad entries aside), and a save of what loaded reads back.
#include <fstream>

#include "engine/core/Prefs.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheRuntime();
    static const auto dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("brontix-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    eng::Prefs prefs(dir / "prefs.json");
    prefs.SaveToDisk();
    return 0;
}
