/*
 * Turns a bottom-up Color32 image into PNG bytes in memory and puts finished bytes on disk through
 * a temporary neighbour file. An empty vector is the failure signal between the two halves: Encode
 * returns one for bad input, and WriteBytes refuses one, so Write can chain them without a check
 * of its own.
 */
#include "engine/render/Png.hpp"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/core/Log.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace eng::Png {

std::vector<uint8_t> Encode(int width, int height, const std::vector<Color32>& pixels, int channels) {
    std::vector<uint8_t> out;
    // The signs are tested before the cast, so a negative width cannot turn into a huge size_t;
    // the exact size match keeps the row copy below in bounds.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height ||
        (channels != 3 && channels != 4)) {
        LogError("PNG: image of " + std::to_string(width) + "x" + std::to_string(height) + " has " +
                 std::to_string(pixels.size()) + " pixels");
        return out;
    }
    // PNG rows run top first; ours bottom first.
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        // With height 3, y = 0 takes source row 2 and y = 2 takes row 0.
        const Color32* src = &pixels[static_cast<size_t>(height - 1 - y) * width];
        uint8_t* dst = &rows[static_cast<size_t>(y) * width * channels];
        for (int x = 0; x < width; ++x) {
            dst[x * channels + 0] = src[x].r;
            dst[x * channels + 1] = src[x].g;
            dst[x * channels + 2] = src[x].b;
            if (channels == 4) dst[x * channels + 3] = src[x].a;
        }
    }
    // No captures, so it converts to the plain function pointer the encoder takes; out travels as
    // the context pointer. It appends, so output in several pieces joins up in order.
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        auto* p = static_cast<uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
    };
    if (!stbi_write_png_to_func(sink, &out, width, height, channels, rows.data(), width * channels)) out.clear();
    return out;
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        LogError("PNG: nothing to write to " + path.string());
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        LogError("PNG: cannot create folder " + path.parent_path().string() + ": " + ec.message());
        return false;
    }
    std::filesystem::path tmp = path;
    // a.png becomes a.png.tmp in the same folder, which keeps the rename within one file system.
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a full disk shows in the stream state tested
        // next.
        f.flush();
        if (!f) {
            LogError("PNG: cannot write " + tmp.string());
            // Closed first because some platforms refuse to delete an open file.
            f.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        LogError("PNG: cannot move " + tmp.string() + " to " + path.string() + ": " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool Write(const std::filesystem::path& path, int width, int height, const std::vector<Color32>& pixels,
           int channels) {
    return WriteBytes(path, Encode(width, height, pixels, channels));
}

}  // namespace eng::Png
