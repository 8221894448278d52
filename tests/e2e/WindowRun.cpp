/*
 * Runs the program under a virtual X display by way of a shell command and decodes the screenshot
 * it leaves. ShootOnDisplay adds the screenshot and data folder arguments, lets
 * RunProgramOnDisplay wait for the program to end, and only then reads the log and the picture.
 * The arguments go into the command as they are, so callers quote their own paths.
 */
#include "tests/e2e/WindowRun.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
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
    std::string cmd = env + " " + TimeoutPrefix() + "xvfb-run -a -s '-screen 0 1280x1024x24' '" + ProgramPath() + "' " + args + " >'" +
                      log.string() + "' 2>&1";
    int rc = -1;
    // Two virtual displays starting at once can pick the same number; a second try gets another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int status = std::system(cmd.c_str());
        rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        bool displayFailed = text.find("Xvfb failed to start") != std::string::npos ||
                             text.find("xvfb-run: error") != std::string::npos;
        if (rc != 0) std::fprintf(stderr, "run of '%s' ended with %d:\n%s\n", args.c_str(), rc, text.c_str());
        // Only a display that failed to start is worth another try; a failure of the program
        // itself is returned at once. Each attempt overwrites the log, so the text and status
        // belong to the last one.
        if (!displayFailed) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return rc;
}

bool Png::Pixel(int x, int y, std::uint8_t out[3]) const {
    // Outside the picture, out is left untouched, so callers either preset it or check the result.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    // Three bytes per pixel, row after row: at width 960, pixel (2, 1) starts at (960 + 2) * 3 =
    // 2886.
    std::memcpy(out, &rgb[(size_t(y) * width + x) * 3], 3);
    return true;
}

Png ReadPng(const std::filesystem::path& path) {
    Png png;
    int channels = 0;
    // The final 3 asks for RGB whatever the file holds; channels receives the file's own count.
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return Png{};
    png.rgb.assign(data, data + size_t(png.width) * png.height * 3);
    stbi_image_free(data);
    return png;
}

WindowShot ShootOnDisplay(const std::string& args, const std::filesystem::path& dir, const std::string& env) {
    WindowShot shot;
    auto png = dir / "shot.png";
    shot.rc = RunProgramOnDisplay(args + " --screenshot '" + png.string() + "' --data-dir '" + (dir / "data").string() +
                                      "'",
                                  dir / "out.log", env);
    std::ifstream in(dir / "out.log");
    shot.log.assign(std::istreambuf_iterator<char>(in), {});
    shot.png = ReadPng(png);
    return shot;
}

}  // namespace e2e
