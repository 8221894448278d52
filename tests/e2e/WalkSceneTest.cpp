#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"

namespace {

struct Counts {
    int heroRed = 0, rangerKhaki = 0, chimpBrown = 0, blackSuit = 0;
};

TEST(WalkScene, ScreenshotShowsTheFourCharactersAndTheJoystick) {
    auto dir = e2e::FreshDir("walk-scene");
    auto run = e2e::ShootOnDisplay("--scene WalkTest --frames 40 --window 960x540", dir);
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    const e2e::Png& png = run.png;
    ASSERT_EQ(png.width, 960);

    Counts n;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            std::uint8_t p[3];
            png.Pixel(x, y, p);
            int r = p[0], g = p[1], b = p[2];
            if (r > 150 && g < 60 && b < 60) ++n.heroRed;
            if (r > 140 && g > 115 && b > 70 && b < 140 && r - b > 45 && r - g < 40) ++n.rangerKhaki;
            if (r > 60 && r < 130 && g > 30 && g < 80 && b < 50 && r - g > 20) ++n.chimpBrown;
            if (r < 45 && g < 45 && b < 50 && y < png.height / 2 && x > png.width / 3 && x < 2 * png.width / 3)
                ++n.blackSuit;
        }
    EXPECT_GT(n.heroRed, 1500) << "the walker in front of the camera";
    EXPECT_GT(n.rangerKhaki, 60);
    EXPECT_GT(n.chimpBrown, 60);
    EXPECT_GT(n.blackSuit, 100);

    // The joystick's handle: a light disc 300 px in from the bottom-left corner of the 1920 x 1080 layout.
    std::uint8_t p[3];
    png.Pixel(150, png.height - 1 - 150, p);
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 200);
    EXPECT_GT(p[2], 200);
    std::filesystem::remove_all(dir);
}

}  // namespace
