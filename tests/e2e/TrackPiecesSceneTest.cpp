/*
 * Checks the colours of track pieces on screen by first working out where they must appear. The
 * scene is loaded in this process, where points on the pieces' splines are projected through the
 * camera into pixel positions. The program then draws the same scene in a window and saves a
 * screenshot, and the colour near each predicted position goes to that spot's own test. Both runs
 * must use the same width and height, or the positions point at the wrong places.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "content/Content.hpp"
#include "content/track/TrackBuilder.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

struct Rgb {
    int r, g, b;
};

struct Spot {
    const char* what;
    Vector2 pixel;
    std::function<bool(Rgb)> looksRight;
};

// Where some pieces are on screen, from the same scene built headless: a point on a piece, moved
// along its path frame (x right, y up).
std::vector<Spot> Spots(int width, int height) {
    content::RegisterScenes();
    test::Runtime rt;
    rt.runtime().LoadScene("TrackPieces");
    rt.Step();
    auto* camera = FindFirstObjectOfType<Camera>();
    // The projection depends on the aspect ratio, so it is set to that of the screenshot before
    // any point is projected; a later change would leave the positions wrong.
    camera->SetAspect(float(width) / float(height));
    auto* root = SceneObject::Find("TrackPieces");
    auto at = [&](const char* piece, double percent, Vector3 offset) {
        auto* path = root->transform().Find(piece)->sceneObject().GetComponent<SplineComputer>();
        SplineSample s = path->Evaluate(percent);
        Vector3 world = s.position + s.right() * offset.x + s.up * offset.y + s.forward * offset.z;
        Vector3 v = camera->WorldToViewportPoint(world);
        // Viewport y grows upward while picture rows grow downward, hence 1 - v.y. With a height
        // of 540, v.y = 1 gives row 0 and v.y = 0 gives row 539.
        return Vector2(v.x * float(width - 1), (1 - v.y) * float(height - 1));
    };
    auto grey = [](Rgb c) { return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 25 && c.g < 150; };
    // The spots hold only numbers, literals and lambdas without captures, so they stay valid after
    // the runtime above is destroyed on return.
    return {
        {"landing platform deck", at("05 landing", 0.5, {9, 0, 0}), [](Rgb c) { return c.r > 170 && c.g > 170 && c.b > 170; }},
        {"landing platform ring", at("05 landing", 0.5, {5.5f, 0, 0}), [](Rgb c) { return c.r > 150 && c.g < 100 && c.b < 100; }},
        {"tube shell", at("10 tube", 0.5, {0, 10.5f, 0}), [](Rgb c) { return c.b > c.r + 40; }},
        {"asphalt curve", at("06 curveLeft", 0.5, {0, 0, 0}), grey},
        {"rainbow loop", at("07 loop", 0.06, {0, 0, 0}), [](Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 80; }},
    };
}

TEST(TrackPiecesScene, ScreenshotShowsPiecesInTheirColours) {
    const int width = 960, height = 540;
    auto spots = Spots(width, height);
    auto dir = e2e::FreshDir("track-pieces");
    auto run = e2e::ShootOnDisplay("--scene TrackPieces --frames 10 --window 960x540", dir);
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    EXPECT_EQ(run.log.find("does not compile"), std::string::npos) << run.log;
    const e2e::Png& png = run.png;
    ASSERT_EQ(png.width, width);
    for (const Spot& s : spots) {
        // Any pixel within two of the spot will do: edges and rounding move it a little.
        bool found = false;
        // Keeps the last pixel read for the failure message; 0,0,0 also shows up when the whole
        // neighbourhood lies outside the picture.
        Rgb seen{};
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx) {
                std::uint8_t p[3] = {};
                if (!png.Pixel(int(s.pixel.x) + dx, int(s.pixel.y) + dy, p)) continue;
                seen = {p[0], p[1], p[2]};
                found = s.looksRight(seen);
            }
        EXPECT_TRUE(found) << s.what << " at " << s.pixel.x << "," << s.pixel.y << " is " << seen.r << "," << seen.g << ","
                           << seen.b;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
