#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/UiRenderer.hpp"
#include "engine/ui/UIDrawList.hpp"

using namespace eng;
using backend::UiRenderer;

namespace {
// Area of a convex polygon given as a fan.
float Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}
bool Inside(const std::vector<Vector2>& p) {
    for (auto& v : p)
        if (v.x < -1e-5f || v.y < -1e-5f || v.x > 1 + 1e-5f || v.y > 1 + 1e-5f) return false;
    return true;
}
}  // namespace

TEST(UiRenderer, FilledAreaFollowsTheAmountForEveryMethod) {
    using M = Image::FillMethod;
    for (M method : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360})
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (float amount : {0.f, 0.1f, 0.25f, 0.5f, 0.6f, 0.9f, 1.f}) {
                    auto poly = UiRenderer::FillPolygon(int(method), origin, amount, clockwise);
                    SCOPED_TRACE(testing::Message() << "method " << int(method) << " origin " << origin << " cw "
                                                    << clockwise << " amount " << amount);
                    EXPECT_TRUE(Inside(poly));
                    // Radial fills are angle-linear, so only the halfway points and the ends are exact.
                    bool exact = method == M::Horizontal || method == M::Vertical || amount == 0 || amount == 0.5f ||
                                 amount == 1;
                    if (method == M::Radial360 && amount == 0.25f) exact = true;
                    if (exact) EXPECT_NEAR(amount == 0 ? 0 : Area(poly), amount, 1e-4);
                    else EXPECT_GT(Area(poly), 0);
                }
}

TEST(UiRenderer, FillStartsFromItsOrigin) {
    using M = Image::FillMethod;
    // A horizontal fill from the right covers the right part only.
    auto right = UiRenderer::FillPolygon(int(M::Horizontal), 1, 0.3f, true);
    for (auto& p : right) EXPECT_GE(p.x, 0.7f - 1e-6f);
    // A quarter of a radial 360 from the bottom, clockwise, is the bottom-left quarter.
    auto quarter = UiRenderer::FillPolygon(int(M::Radial360), 0, 0.25f, true);
    for (auto& p : quarter) EXPECT_LE(p.x, 0.5f + 1e-5f);
    for (auto& p : quarter) EXPECT_LE(p.y, 0.5f + 1e-5f);
    // Counter-clockwise goes the other way: bottom right.
    auto other = UiRenderer::FillPolygon(int(M::Radial360), 0, 0.25f, false);
    for (auto& p : other) EXPECT_GE(p.x, 0.5f - 1e-5f);
}

TEST(UiRenderer, PointsFollowTheElementsCorners) {
    UIDrawItem item;
    // A 100 x 50 element with its bottom left at (10, 20), on a 200-pixel-high screen.
    item.corners = {Vector2(10, 20), Vector2(10, 70), Vector2(110, 70), Vector2(110, 20)};
    EXPECT_EQ(UiRenderer::MapPoint(item, {0, 0}, 200), Vector2(10, 180));
    EXPECT_EQ(UiRenderer::MapPoint(item, {1, 1}, 200), Vector2(110, 130));
    EXPECT_EQ(UiRenderer::MapPoint(item, {0.5f, 0.5f}, 200), Vector2(60, 155));
}
