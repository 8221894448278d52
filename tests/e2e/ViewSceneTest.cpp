#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"

namespace {
struct Rgb {
    int r, g, b;
};

// The view test scene's own colours.
constexpr Rgb kSky{135, 191, 242};
constexpr Rgb kPanel{20, 26, 77};

bool Near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class ViewScene : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { dir = e2e::FreshDir(std::string("view-") + GetParam()); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    e2e::Png Shoot() {
        auto shot = dir / "view.png";
        int rc = e2e::RunProgramOnDisplay("--scene ViewTest --frames 30 --window " + std::string(GetParam()) +
                                              " --screenshot '" + shot.string() + "' --data-dir '" +
                                              (dir / "data").string() + "'",
                                          dir / "out.log");
        EXPECT_NE(rc, -1) << "xvfb-run is missing: run scripts/setup";
        std::ifstream in(dir / "out.log");
        std::stringstream log;
        log << in.rdbuf();
        EXPECT_EQ(rc, 0) << log.str();
        return e2e::ReadPng(shot);
    }
    static Rgb At(const e2e::Png& png, float fx, float fy) {
        std::uint8_t p[3] = {};
        png.Pixel(int(fx * float(png.width - 1)), int(fy * float(png.height - 1)), p);
        return {p[0], p[1], p[2]};
    }
    std::filesystem::path dir;
};
}  // namespace

TEST_P(ViewScene, ScreenshotShowsGroundBoxesPanelAndText) {
    e2e::Png png = Shoot();
    ASSERT_GT(png.width, 0);
    EXPECT_EQ(std::to_string(png.width) + "x" + std::to_string(png.height), GetParam());

    // The sky at the top, away from the panel.
    Rgb sky = At(png, 0.9f, 0.02f);
    EXPECT_TRUE(Near(sky, kSky)) << sky.r << "," << sky.g << "," << sky.b;

    // The panel: 640 x 240 at (40, 40) of a 1920 x 1080 layout; both test sizes scale it by a half.
    auto panelPixel = [&](int x, int y) {
        std::uint8_t p[3] = {};
        png.Pixel(x, y, p);
        return Rgb{p[0], p[1], p[2]};
    };
    Rgb panel = panelPixel(20 + 315, 20 + 5);
    EXPECT_TRUE(Near(panel, kPanel)) << panel.r << "," << panel.g << "," << panel.b;

    // The label: white and yellow glyphs in the panel's upper band.
    int bright = 0;
    for (int y = 20; y < 20 + 55; ++y)
        for (int x = 20; x < 20 + 320; ++x) {
            Rgb c = panelPixel(x, y);
            if (c.r > 200 && c.g > 180) ++bright;
        }
    EXPECT_GT(bright, 300);

    // The filled bar: orange over about two thirds of its track.
    Rgb fill = panelPixel(20 + 15 + 40, 20 + 75 + 12);
    EXPECT_GT(fill.r, 230);
    EXPECT_LT(fill.b, 60);
    Rgb empty = panelPixel(20 + 15 + 260, 20 + 75 + 12);
    EXPECT_LT(empty.r, 100);

    // The lit ground below: green, and not one flat shade across the plane.
    // Probes kept clear of the particle burst, whose spread depends on real frame times.
    Rgb near = At(png, 0.5f, 0.97f), far = At(png, 0.1f, 0.7f);
    for (Rgb ground : {near, far}) {
        EXPECT_GT(ground.g, ground.r + 30) << ground.r << "," << ground.g << "," << ground.b;
        EXPECT_GT(ground.g, ground.b + 30) << ground.r << "," << ground.g << "," << ground.b;
    }

    // The boxes: enough red and blue pixels between the sky and the bottom edge.
    int red = 0, blue = 0;
    for (int y = png.height / 5; y < png.height; y += 2)
        for (int x = 0; x < png.width; x += 2) {
            Rgb c = panelPixel(x, y);
            red += c.r > 100 && c.r > 2 * c.g && c.r > 2 * c.b;
            blue += c.b > 120 && c.b > 2 * c.r && c.b > c.g + 60;
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(blue, 200);

    std::set<int> colours;
    for (int y = 0; y < png.height; y += 7)
        for (int x = 0; x < png.width; x += 7) {
            Rgb c = panelPixel(x, y);
            colours.insert((c.r << 16) | (c.g << 8) | c.b);
        }
    EXPECT_GT(colours.size(), 10u) << "one flat colour";
}

INSTANTIATE_TEST_SUITE_P(Orientations, ViewScene, ::testing::Values("960x540", "540x960"));

TEST(ViewSceneSound, TheHumReachesTheSoundCard) {
    auto dir = e2e::FreshDir("view-sound");
    auto wav = dir / "out.raw";
    int rc = e2e::RunProgramOnDisplay("--scene ViewTest --frames 40 --data-dir '" + (dir / "data").string() + "'",
                                      dir / "out.log",
                                      "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + wav.string() + "'");
    ASSERT_EQ(rc, 0);
    std::ifstream in(wav, std::ios::binary);
    std::vector<float> samples;
    float s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    ASSERT_GT(samples.size(), 1000u);
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.02f);
    EXPECT_LE(peak, 1.f);
    std::filesystem::remove_all(dir);
}
