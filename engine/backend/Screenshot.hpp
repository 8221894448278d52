#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace eng::backend {

// Pixels, RGBA, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The current contents of the default framebuffer (the frame just drawn, before the swap).
Image ReadFramebuffer(int width, int height);
// Flips rows read bottom-up (as OpenGL reads them) so the top row comes first.
void FlipRows(Image& image);
// Writes next to the target and renames it into place, so a kill never leaves half a file.
bool WritePng(const std::filesystem::path& path, const Image& image);

}  // namespace eng::backend
