/*
 * Finds the font file on disk and reads it into memory, reporting failure through the log and an
 * empty result instead of an exception for a missing file.
 */
#include "engine/backend/FontFile.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.hpp"

namespace eng::backend {

std::filesystem::path FindDejaVuSans() {
    std::error_code ec;
    // An empty variable counts as unset. One that names no file only causes a warning, and the
    // search goes on below.
    if (const char* env = std::getenv("BRONTIX_FONT"); env && *env) {
        if (std::filesystem::is_regular_file(env, ec)) return env;
        LogWarning(std::string("BRONTIX_FONT names no file: ") + env);
    }
    // Where fonts-dejavu-core puts it, and where other systems tend to.
    for (const char* candidate : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                  "/usr/local/share/fonts/DejaVuSans.ttf"})
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    LogError("DejaVu Sans is not installed (fonts-dejavu-core); text will not be drawn");
    return {};
}

std::vector<std::uint8_t> ReadFontFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("Cannot read font " + path.string());
        return {};
    }
    // Stream-buffer iterators copy raw bytes without skipping whitespace. An empty file gives the
    // same result as a failed open, and FontAtlas::Load rejects both.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace eng::backend
