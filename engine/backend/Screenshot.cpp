/*
 * Copies the window's framebuffer into an RGBA image with the top row first and writes such images
 * as PNG files. ReadFramebuffer needs a current GL context and uses FlipRows to turn GL's row
 * order round; WritePng works on any image and needs no GL.
 */
#include "engine/backend/Screenshot.hpp"

#include <algorithm>
#include <epoxy/gl.h>
#include <stb_image_write.h>
#include <system_error>

#include "engine/core/Log.hpp"

namespace eng::backend {

Image ReadFramebuffer(int width, int height) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    // Widening to size_t first keeps the product from overflowing int.
    image.rgba.resize(size_t(image.width) * image.height * 4);
    if (image.rgba.empty()) return image;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Reads the back buffer, so call this after drawing and before the swap, which leaves its
    // content undefined.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    FlipRows(image);
    // A screen has no transparency, whatever blending left in the alpha channel.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

void FlipRows(Image& image) {
    size_t row = size_t(image.width) * 4;
    // Swaps rows from the outside in: with 5 rows, 0 and 4, then 1 and 3, while row 2 stays.
    for (int y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row,
                         image.rgba.begin() + (image.height - 1 - y) * row);
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * image.height * 4) {
        LogError("Cannot write an empty image to " + path.string());
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Written beside the target and then renamed, so a failed write never leaves a half-finished
    // file under the final name.
    std::filesystem::path temp = path;
    temp += ".tmp";
    if (!stbi_write_png(temp.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        LogError("Cannot write " + path.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        LogError("Cannot write " + path.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace eng::backend
