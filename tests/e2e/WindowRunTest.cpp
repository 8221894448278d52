/*
 * Tests the program's screenshot option with and without a display. Under a virtual display the
 * picture must have exactly the window size asked for; headless, the run must fail and leave no
 * picture. The exit status tells the failures apart: 1 when the run cannot take the screenshot, 2
 * when the flags lack a frame count.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"

namespace {
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(WindowRun, ScreenshotHasTheWindowSizeInBothOrientations) {
    auto dir = e2e::FreshDir("window");
    // One wide and one tall size, so that swapping width and height would show.
    for (const char* size : {"640x360", "360x640"}) {
        auto shot = dir / (std::string(size) + ".png");
        int rc = e2e::RunProgramOnDisplay("--frames 5 --window " + std::string(size) + " --screenshot '" +
                                              shot.string() + "' --data-dir '" + (dir / "data").string() + "'",
                                          dir / "out.log");
        ASSERT_NE(rc, -1) << "xvfb-run is missing: run scripts/setup";
        ASSERT_EQ(rc, 0) << ReadAll(dir / "out.log");
        e2e::Png png = e2e::ReadPng(shot);
        // A missing or unreadable picture comes back as 0x0 and fails here too.
        EXPECT_EQ(std::to_string(png.width) + "x" + std::to_string(png.height), size);
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowRun, ScreenshotWithoutADisplayFailsPlainly) {
    auto dir = e2e::FreshDir("noshot");
    auto shot = dir / "none.png";
    int rc = e2e::RunProgram("--headless --frames 2 --screenshot '" + shot.string() + "' --data-dir '" +
                                 (dir / "data").string() + "'",
                             dir / "out.log");
    EXPECT_EQ(rc, 1);
    // The status alone does not tell why the run failed, so the missing file and the logged reason
    // are checked as well.
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_NE(ReadAll(dir / "out.log").find("A screenshot needs a window"), std::string::npos);
    EXPECT_EQ(e2e::RunProgram("--headless --screenshot '" + shot.string() + "'", dir / "out.log"), 2)
        << "a screenshot is taken after --frames N";
    std::filesystem::remove_all(dir);
}
