#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"

namespace {
struct Case {
    const char* scene;
    float x, y;      // where to look, as fractions of the picture
    int r, g, b;     // the stand-in's colour there
};

class AdsStandInScene : public ::testing::TestWithParam<Case> {};
}  // namespace

// The stand-in ads drawn over the game in a real window: the test interstitial's panel, and the banner strip.
TEST_P(AdsStandInScene, ScreenshotShowsTheStandInAd) {
    const Case& c = GetParam();
    auto dir = e2e::FreshDir(std::string("ads-") + c.scene);
    std::string profile = std::string(BRONTIX_CONTENT_DIR) + "/sdk/quick.json";
    auto run = e2e::ShootOnDisplay(std::string("--scene ") + c.scene + " --frames 300 --window 960x540 --sdk-profile '" +
                                       profile + "'",
                                   dir);
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    const e2e::Png& png = run.png;
    ASSERT_GT(png.width, 0);
    std::uint8_t p[3] = {};
    png.Pixel(int(c.x * float(png.width - 1)), int(c.y * float(png.height - 1)), p);
    EXPECT_NEAR(p[0], c.r, 8);
    EXPECT_NEAR(p[1], c.g, 8);
    EXPECT_NEAR(p[2], c.b, 8);
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Scenes, AdsStandInScene,
                         ::testing::Values(Case{"AdsInterstitial", 0.2f, 0.5f, 230, 140, 26},
                                           Case{"AdsBanner", 0.2f, 0.97f, 38, 89, 191}),
                         [](const auto& info) { return std::string(info.param.scene); });
