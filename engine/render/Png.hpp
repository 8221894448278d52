#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/math/Color.hpp"

namespace eng::Png {

// PNG bytes of an RGBA image stored bottom row first (the engine's texture order); channels 3
// drops alpha. Empty on failure.
std::vector<uint8_t> Encode(int width, int height, const std::vector<Color32>& pixels, int channels = 4);

// Writes the image as a PNG file, creating missing folders. The file appears whole or not at
// all (written beside it, then renamed). Logs and returns false on failure.
bool Write(const std::filesystem::path& path, int width, int height, const std::vector<Color32>& pixels,
           int channels = 4);

// Writes bytes already encoded (EncodeToPNG) the same safe way.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace eng::Png
