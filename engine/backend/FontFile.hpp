#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace eng::backend {

// The path of DejaVu Sans on this machine (BRONTIX_FONT overrides it); empty when none is found.
std::filesystem::path FindDejaVuSans();
// The whole file, empty when it cannot be read.
std::vector<std::uint8_t> ReadFontFile(const std::filesystem::path& path);

}  // namespace eng::backend
