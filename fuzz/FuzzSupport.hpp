#pragma once
// Shared set-up for the fuzz targets: one headless runtime with a scratch data folder, logs dropped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace fuzz {

inline eng::Runtime& TheRuntime() {
    static std::unique_ptr<eng::Runtime> rt = [] {
        eng::log::AddSink([](eng::LogLevel, const std::string&) {});
        auto dir = std::filesystem::temp_directory_path() / ("brontix-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        eng::RuntimeOptions options;
        options.dataDir = dir;
        return std::make_unique<eng::Runtime>(std::move(options));
    }();
    return *rt;
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
