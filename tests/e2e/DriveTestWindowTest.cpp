#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"

// The driving HUD in a real window: the gas button held with the mouse drives the car, and the
// HUD is drawn over the track.
TEST(DriveTestWindow, GasButtonHeldWithTheMouseDrivesTheCar) {
    auto dir = e2e::FreshDir("drive-window");
    // The gas button sits 190 px from the right and bottom edges of a 1920 x 1080 layout.
    auto run = e2e::ShootOnDisplay("--scene DriveTest --frames 200 --window 1280x720 --mouse-hold 0.901,0.824,20,199", dir);
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    std::smatch m;
    const std::string& text = run.log;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("DriveTest car travelled (\\d+) m, speed (\\d+) km/h"))) << text;
    EXPECT_GT(std::stoi(m[1]), 10);
    EXPECT_GT(std::stoi(m[2]), 30);

    const e2e::Png& png = run.png;
    ASSERT_EQ(png.width, 1280);
    std::uint8_t p[3] = {};
    png.Pixel(1280 - 127, 720 - 160, p);  // the gas pad: green over the road
    EXPECT_GT(p[1], p[0] + 10);
    EXPECT_GT(p[1], p[2] + 10);
    std::filesystem::remove_all(dir);
}
