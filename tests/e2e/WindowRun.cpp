#include "tests/e2e/WindowRun.hpp"

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

#include "tests/e2e/ProgramRun.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace e2e {

int RunProgramOnDisplay(const std::string& args, const std::filesystem::path& log, const std::string& env) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return -1;
    std::string cmd = env + " xvfb-run -a -s '-screen 0 1280x1024x24' '" + ProgramPath() + "' " + args + " >'" +
                      log.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Png::Pixel(int x, int y, std::uint8_t out[3]) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    std::memcpy(out, &rgb[(size_t(y) * width + x) * 3], 3);
    return true;
}

Png ReadPng(const std::filesystem::path& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return Png{};
    png.rgb.assign(data, data + size_t(png.width) * png.height * 3);
    stbi_image_free(data);
    return png;
}

}  // namespace e2e
