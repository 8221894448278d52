/*
 * Checks how anchors, pivot, size and position become a rectangle on screen, and that the reverse
 * holds when a transform is moved directly. Canvas scaling comes first, because the remaining
 * fixture tests count on one canvas unit being one pixel at 1920x1080. Where a parent is resized
 * or a transform is moved, EventSystem's Layout is called before the resulting positions are
 * checked. The last tests copy rectangles and compare the copy with its source.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using namespace uitest;

namespace {

class RectTransformTest : public ::testing::Test {
protected:
    test::Runtime rt;
    Canvas* canvas = MakeCanvas("Canvas");
};

TEST_F(RectTransformTest, CanvasCoversTheScreenAtItsScale) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // Match 0 takes the width ratio and match 1 the height ratio, against 1920x1080. At 3840x1080
    // these are 2 and 1, and match 0.5 gives their geometric mean, sqrt(2 * 1) = 1.414, not the
    // average 1.5.
    for (Case c : {Case{1920, 1080, 0, 1}, Case{960, 540, 0, 0.5f}, Case{3840, 1080, 0, 2}, Case{3840, 1080, 1, 1},
                   Case{3840, 1080, 0.5f, 1.41421356f}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        Input::Current().SetScreenSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        // The new screen size and match are applied here; the scale and rectangle are read
        // afterwards.
        canvas->UpdateGeometry();
        EXPECT_NEAR(canvas->currentScale(), c.scale, 1e-4);
        // Whatever the scale, the canvas has to cover the screen exactly.
        Rect screen = canvas->rectTransform().ScreenRect();
        EXPECT_NEAR(screen.x, 0, 1e-2);
        EXPECT_NEAR(screen.y, 0, 1e-2);
        EXPECT_NEAR(screen.width, c.w, 1e-2);
        EXPECT_NEAR(screen.height, c.h, 1e-2);
    }
}

TEST_F(RectTransformTest, ConstantPixelSizeUsesItsScaleFactor) {
    canvas->uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 2;
    canvas->UpdateGeometry();
    // The canvas is measured in its own units: 1920 / 2 by 1080 / 2.
    EXPECT_EQ(canvas->rectTransform().rect().Size(), Vector2(960, 540));
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, pos, size;
        Rect expectScreen;
    };
    // On the 1920x1080 canvas, canvas units are pixels.
    Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 20, 200, 100}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {1710, 960, 200, 100}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 1000, 1920, 80}},
    };
    for (auto& c : cases) {
        auto* r = MakeRect("R", canvas->transform(), c.size);
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.size);
        r->SetAnchoredPosition(c.pos);
        Rect s = r->ScreenRect();
        EXPECT_NEAR(s.x, c.expectScreen.x, 1e-3);
        EXPECT_NEAR(s.y, c.expectScreen.y, 1e-3);
        EXPECT_NEAR(s.width, c.expectScreen.width, 1e-3);
        EXPECT_NEAR(s.height, c.expectScreen.height, 1e-3);
    }
}

TEST_F(RectTransformTest, StretchedChildFollowsAParentResizeAndKeepsItsAnchoredPosition) {
    auto* panel = MakeRect("Panel", canvas->transform(), {400, 200});
    auto* bar = MakeRect("Bar", panel->transform(), {0, 0});
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({-20, 30});
    bar->SetAnchoredPosition({0, 5});
    // Stretched across the parent, the width is 400 - 20 = 380; the height is the plain 30.
    EXPECT_EQ(bar->rect().Size(), Vector2(380, 30));
    // Local positions count from the parent's pivot at its centre: the bottom edge is at -100, and
    // 5 above it is -95.
    EXPECT_EQ(bar->transform().localPosition(), Vector3(0, -95, 0));

    panel->SetSizeDelta({600, 400});
    // Carries the parent's new size to the child: 600 - 20 = 580 wide, and the bottom edge moves
    // to -200, so y becomes -195.
    EventSystem::Current().Layout();
    EXPECT_EQ(bar->rect().Size(), Vector2(580, 30));
    EXPECT_EQ(bar->anchoredPosition(), Vector2(0, 5));
    EXPECT_EQ(bar->transform().localPosition(), Vector3(0, -195, 0));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    auto* r = MakeRect("R", canvas->transform(), {100, 100}, {10, 10});
    r->transform().SetLocalPosition({50, -30, 7});
    EXPECT_EQ(r->anchoredPosition(), Vector2(50, -30));
    // A world position this time. The canvas centre is at (960, 540), so the rectangle ends up 100
    // to its right.
    r->transform().SetPosition({960 + 100, 540, 7});
    EXPECT_EQ(r->anchoredPosition(), Vector2(100, 0));
    EventSystem::Current().Layout();
    EXPECT_EQ(r->transform().localPosition(), Vector3(100, 0, 7)) << "layout keeps the move and the depth";
}

TEST_F(RectTransformTest, RectangleAddedToAPlacedObjectKeepsItsPlace) {
    auto* o = SceneObject::Create("Placed", &canvas->transform());
    o->transform().SetLocalPosition({30, -40, 2});
    auto* r = o->AddComponent<RectTransform>();
    EventSystem::Current().Layout();
    EXPECT_EQ(o->transform().localPosition(), Vector3(30, -40, 2));
    // The anchors start at the parent's centre, so the anchored position equals the local one.
    EXPECT_EQ(r->anchoredPosition(), Vector2(30, -40));
    r->SetAnchors({0, 0}, {0, 0});
    EXPECT_EQ(r->anchoredPosition(), Vector2(30, -40)) << "new anchors keep the anchored position";
    // The anchor is now the canvas corner at (-960, -540) from its centre; adding (30, -40) gives
    // (-930, -580). The object moves while its anchored position stays.
    EXPECT_EQ(o->transform().localPosition(), Vector3(-930, -580, 2));
}

TEST_F(RectTransformTest, SizeWithCurrentAnchors) {
    auto* r = MakeRect("R", canvas->transform(), {0, 0});
    r->SetAnchors({0, 0}, {0.5f, 1});
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1000);
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
    EXPECT_EQ(r->rect().Size(), Vector2(1000, 100));
    // The anchors span 960 by 1080, and sizeDelta holds the difference: 1000 - 960 = 40 and 100 -
    // 1080 = -980.
    EXPECT_EQ(r->sizeDelta(), Vector2(40, -980));
}

TEST_F(RectTransformTest, ScreenPointToLocalThroughScaleAndRotation) {
    auto* r = MakeRect("R", canvas->transform(), {400, 100}, {100, 0});
    r->transform().SetLocalScale({2, 2, 1});
    r->transform().SetLocalEulerAngles({0, 0, 90});
    Vector2 local;
    // The point lies 100 above the rectangle's centre. Undoing the quarter turn makes that 100
    // along local x, and undoing the scale of 2 makes it 50.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*r, Screen({100, 100}), local));
    EXPECT_NEAR(local.x, 50, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // Scaled and turned, the rectangle is 200 wide and 800 high on screen, so 390 above its centre
    // is inside and 200 to its right is outside. Ignoring the rotation would reverse both answers.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*r, Screen({100, 390})));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*r, Screen({300, 0})));

    // Turned a quarter about the y axis, its plane runs along the line of sight.
    r->transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*r, Screen({100, 0}), local))
        << "an edge-on rectangle has no point under the finger";
}

TEST_F(RectTransformTest, InstantiatedCopyKeepsTheLayout) {
    auto* r = MakeRect("R", canvas->transform(), {120, 60}, {30, 40});
    r->SetAnchors({0, 0}, {0, 0});
    auto* copy = Instantiate(*r, &canvas->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->anchoredPosition(), Vector2(30, 40));
    EXPECT_EQ(copy->sizeDelta(), Vector2(120, 60));
    EXPECT_EQ(copy->ScreenRect(), r->ScreenRect());
}

}  // namespace

// A copy of a template takes the whole layout its rectangle is set to.
TEST(RectTransformCopy, KeepsEverySetting) {
    // Outside the fixture, the test needs a runtime of its own, made before the template.
    test::Runtime rt;
    auto* tpl = Templates::Create("panel");
    auto* rect = tpl->AddComponent<RectTransform>();
    rect->SetAnchors({0.1f, 0.2f}, {0.7f, 0.9f});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({30, 40});
    rect->SetAnchoredPosition({5, -6});
    // Guards the comparison below: if the source still had default settings, a copy that took over
    // nothing would pass.
    ASSERT_FALSE(static_cast<const RectTransformSettings&>(*rect) == RectTransformSettings{});
    auto* copy = Instantiate(*rect);
    ASSERT_NE(copy, nullptr);
    // The casts narrow the comparison to the layout settings both rectangles inherit, leaving out
    // the objects they belong to.
    EXPECT_TRUE(static_cast<const RectTransformSettings&>(*copy) == static_cast<const RectTransformSettings&>(*rect));
    EXPECT_EQ(copy->anchoredPosition(), Vector2(5, -6));
}
