#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// Runs the program under a virtual X display (xvfb-run); returns its exit status, -1 when
// xvfb-run is missing. Output goes to `log`. Sound goes to SDL's dummy device unless `env`
// (shell assignments) chooses another.
int RunProgramOnDisplay(const std::string& args, const std::filesystem::path& log,
                        const std::string& env = "SDL_AUDIODRIVER=dummy");

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
    bool Pixel(int x, int y, std::uint8_t out[3]) const;
};
// Empty when the file is missing or not an image.
Png ReadPng(const std::filesystem::path& path);

// One window run that ends in a screenshot: the program is given `args` plus a screenshot file and a data
// folder inside `dir`; its exit status, its log and the picture come back.
struct WindowShot {
    int rc = -1;  // -1: xvfb-run is missing
    std::string log;
    Png png;
};
WindowShot ShootOnDisplay(const std::string& args, const std::filesystem::path& dir,
                          const std::string& env = "SDL_AUDIODRIVER=dummy");

}  // namespace e2e
