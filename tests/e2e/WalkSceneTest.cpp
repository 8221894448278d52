/*
 * Runs the walking scene as a separate program on a virtual display and judges it from outside, by
 * its exit status, its log and the pixels of its screenshot. One test counts pixels by colour. The
 * other has the character thrown out, reads the bone positions from one log line, then looks for a
 * single connected body in the picture. The thresholds are pixel counts, so they hold for the 960
 * x 540 window only. The folder is removed on a test's last line, so a fatal assertion leaves the
 * log and picture behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.hpp"
#include "tests/e2e/WindowRun.hpp"

namespace {

// The colour ranges counted here do not overlap, so a pixel adds to one count at most.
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
            // The differences ask for a warm tint: (180, 150, 110) counts, with r - b = 70 and r -
            // g = 30, while the greyer (150, 140, 130) fails with r - b = 20.
            if (r > 140 && g > 115 && b > 70 && b < 140 && r - b > 45 && r - g < 40) ++n.rangerKhaki;
            if (r > 60 && r < 130 && g > 30 && g < 80 && b < 50 && r - g > 20) ++n.chimpBrown;
            // Black is looked for only in the upper half of the middle third, x 321 to 639 and y 0
            // to 269, so dark pixels elsewhere do not count.
            if (r < 45 && g < 45 && b < 50 && y < png.height / 2 && x > png.width / 3 && x < 2 * png.width / 3)
                ++n.blackSuit;
        }
    EXPECT_GT(n.heroRed, 1500) << "the walker in front of the camera";
    EXPECT_GT(n.rangerKhaki, 60);
    EXPECT_GT(n.chimpBrown, 60);
    EXPECT_GT(n.blackSuit, 100);

    // The joystick's handle: a light disc 300 px in from the bottom-left corner of the 1920 x 1080 layout.
    std::uint8_t p[3];
    // The window is half the layout's size, so 300 becomes 150. Rows count from the top, which
    // gives y = 540 - 1 - 150 = 389.
    png.Pixel(150, png.height - 1 - 150, p);
    EXPECT_GT(p[0], 200);
    EXPECT_GT(p[1], 200);
    EXPECT_GT(p[2], 200);
    std::filesystem::remove_all(dir);
}

struct Point {
    float x = 0, y = 0, z = 0;
};

// The bone positions of the "lies at rest" log line, by muscle name.
std::map<std::string, Point> RestPose(const std::string& log) {
    std::map<std::string, Point> pose;
    const std::string mark = "WalkTest: the ragdoll lies at rest:";
    size_t at = log.find(mark);
    // An absent log line gives an empty map, which the caller's check on the number of bones
    // catches.
    if (at == std::string::npos) return pose;
    // Without a closing newline find gives npos; the length is then huge and substr cuts it at the
    // end of the log.
    std::istringstream line(log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()));
    std::string entry;
    while (std::getline(line, entry, ';')) {
        std::istringstream e(entry);
        std::string name;
        Point p;
        // An entry counts only when a name and three numbers parse, so blank text after the last
        // ';' is skipped.
        if (e >> name >> p.x >> p.y >> p.z) pose[name] = p;
    }
    return pose;
}

float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Thrown out as from a fast car, the character tumbles and comes to rest lying in one piece: its
// bones near the ground and each close to the one it hangs from, and on screen one compact body.
TEST(WalkScene, ThrownOutTheCharacterLiesInOnePieceAfterTheFall) {
    auto dir = e2e::FreshDir("walk-scene-throw");
    // Turned toward the camera first (open grass that way), then F.
    auto run = e2e::ShootOnDisplay(
        "--scene WalkTest --stepped-clock --frames 480 --window 960x540 --key-hold S,10,40 --key-hold F,45,47", dir);
    ASSERT_NE(run.rc, -1) << "xvfb-run is missing: run scripts/setup";
    ASSERT_EQ(run.rc, 0) << run.log;
    EXPECT_NE(run.log.find("WalkTest: thrown out as from a car"), std::string::npos) << run.log;

    auto pose = RestPose(run.log);
    ASSERT_EQ(pose.size(), 11u) << run.log;
    const std::pair<const char*, const char*> hangsFrom[] = {
        {"Spine", "Hips"},           {"Head", "Spine"},
        {"LeftUpperArm", "Spine"},   {"LeftLowerArm", "LeftUpperArm"},
        {"RightUpperArm", "Spine"},  {"RightLowerArm", "RightUpperArm"},
        {"LeftUpperLeg", "Hips"},    {"LeftLowerLeg", "LeftUpperLeg"},
        {"RightUpperLeg", "Hips"},   {"RightLowerLeg", "RightUpperLeg"},
    };
    // Looking up an unknown name with [] would insert a point at the origin, not stop the test.
    // The lower limit catches bones fallen onto one spot, the upper one a torn joint.
    for (auto [bone, parent] : hangsFrom) {
        float d = Distance(pose[bone], pose[parent]);
        EXPECT_GT(d, 0.05f) << bone;
        EXPECT_LT(d, 0.75f) << bone << " torn from " << parent;
    }
    for (const auto& [name, p] : pose) {
        EXPECT_GT(p.y, -0.05f) << name << " under the ground";
        EXPECT_LT(p.y, 0.8f) << name << " not lying";
        EXPECT_LT(Distance(p, pose["Hips"]), 1.3f) << name;
    }
    // Lying, not standing: the trunk is far from upright.
    Point hips = pose["Hips"], head = pose["Head"];
    // Height difference over length is the sine of the trunk's slope, so 0.75 allows about 49
    // degrees. The 0.01 floor prevents a division by zero.
    EXPECT_LT(std::abs(head.y - hips.y) / std::max(0.01f, Distance(head, hips)), 0.75f);
    // Both points share one height, so only the distance along the ground from the origin counts.
    EXPECT_GT(Distance(hips, {0, hips.y, 0}), 5.f) << "thrown well away from where it stood";

    // The red and blue suit on screen: one compact blob, not scattered parts. Counted in 4 x 4 cells.
    const e2e::Png& png = run.png;
    ASSERT_EQ(png.width, 960);
    const int cell = 4, cw = png.width / cell, ch = png.height / cell;
    std::vector<int> cells(size_t(cw) * ch, 0);
    int body = 0;
    for (int y = 0; y < ch * cell; ++y)
        for (int x = 0; x < cw * cell; ++x) {
            std::uint8_t p[3];
            png.Pixel(x, y, p);
            int r = p[0], g = p[1], b = p[2];
            bool red = r > 150 && g < 60 && b < 60, blue = r < 60 && g < 90 && b > 100 && b - r > 60;
            if (red || blue) ++body, ++cells[size_t(y / cell) * cw + x / cell];
        }
    ASSERT_GT(body, 300) << "the body is not on screen";
    std::vector<int> label(cells.size(), 0);
    int bestCount = 0, bestW = 0, bestH = 0;
    for (int start = 0, next = 1; start < int(cells.size()); ++start) {
        // Cells with a single body pixel join no blob, yet that pixel stays in the total and so
        // counts as scattered.
        if (cells[size_t(start)] < 2 || label[size_t(start)]) continue;
        std::vector<int> stack{start};
        // Cells are labelled when pushed, not when popped, so none enters the stack twice.
        label[size_t(start)] = next;
        int count = 0, x0 = cw, x1 = -1, y0 = ch, y1 = -1;
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            int cx = c % cw, cy = c / cw;
            count += cells[size_t(c)];
            x0 = std::min(x0, cx), x1 = std::max(x1, cx), y0 = std::min(y0, cy), y1 = std::max(y1, cy);
            // Reaching two cells each way bridges a gap of one empty cell, 4 pixels, between parts
            // of the body.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    int nx = cx + dx, ny = cy + dy;
                    // This must come before the index is formed: nx = -1 would otherwise land in
                    // the row above.
                    if (nx < 0 || ny < 0 || nx >= cw || ny >= ch) continue;
                    int n = ny * cw + nx;
                    if (cells[size_t(n)] >= 2 && !label[size_t(n)]) label[size_t(n)] = next, stack.push_back(n);
                }
        }
        ++next;
        // The box edges are inclusive, hence the + 1: cells 10 to 14 make 5 * 4 = 20 pixels.
        if (count > bestCount) bestCount = count, bestW = (x1 - x0 + 1) * cell, bestH = (y1 - y0 + 1) * cell;
    }
    EXPECT_GT(bestCount, body * 9 / 10) << "body parts scattered over the screen";
    EXPECT_GT(std::max(bestW, bestH), 20);
    EXPECT_LT(bestW, png.width / 2);
    EXPECT_LT(bestH, png.height / 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
