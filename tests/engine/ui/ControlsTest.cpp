/*
 * Drives sliders, scroll views and an on-screen stick with simulated fingers and checks the values
 * and rectangles that come out. The driver is told what a finger does, and the rt.Step or rt.Steps
 * that follows runs the frames in which the controls react, so results are read after stepping.
 * Positions are canvas units from the canvas centre, which Screen turns into screen points. The
 * scroll tests reuse the same runtime, driver and canvas and add a view with content wider than
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/input/InputDriver.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using namespace uitest;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    // Members are initialised in this order, so the runtime exists before the driver and the
    // canvas are made. A derived fixture's initialisers run later still and can use canvas.
    test::Runtime rt;
    InputDriver driver;
    Canvas* canvas = MakeCanvas("Canvas");
};

TEST_F(ControlsTest, SliderValueFollowsTheFingerAndMovesFillAndHandle) {
    Image* back = MakeImage("Slider", canvas->transform(), {400, 40});
    auto* slider = back->sceneObject().AddComponent<Slider>();
    auto* area = MakeRect("Area", back->transform(), {0, 0});
    area->Stretch();
    auto* handle = MakeImage("Handle", area->transform(), {20, 40})->rectTransform();
    auto* fill = MakeRect("Fill", back->transform(), {0, 0});
    slider->handleRect = Ref<RectTransform>(handle);
    slider->fillRect = Ref<RectTransform>(fill);
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });

    driver.TouchDown(0, Screen({-100, 0}));  // a quarter along
    rt.Step();
    // The 400-wide slider spans -200 to 200, so -100 gives (-100 + 200) / 400 = 0.25, and 0.25 of
    // the maximum 10 is 2.5.
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4);
    driver.TouchMove(0, Screen({300, 0}));   // past the end
    rt.Step();
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // The slider places both parts through their anchors: at the full value the handle and the far
    // edge of the fill are anchored at x = 1.
    EXPECT_EQ(handle->anchorMin(), Vector2(1, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));
    driver.TouchUp(0);
    rt.Step();

    slider->direction = Slider::Direction::RightToLeft;
    slider->wholeNumbers = true;
    // 0.26 of 10 is 2.6, which rounds to 3. Running right to left, the fill then starts at 1 - 0.3
    // = 0.7.
    slider->SetNormalizedValue(0.26f);
    EXPECT_FLOAT_EQ(slider->value(), 3);
    EXPECT_NEAR(fill->anchorMin().x, 0.7f, 1e-5);
    slider->SetValueWithoutNotify(20);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    // The silent set to 20 is clamped to 10 but adds no entry here.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10, 3}));
}

class ScrollTest : public ControlsTest {
protected:
    Image* view = MakeImage("View", canvas->transform(), {400, 200});
    ScrollRect* scroll = view->sceneObject().AddComponent<ScrollRect>();
    RectTransform* content = MakeRect("Content", view->transform(), {1000, 200});
    void SetUp() override {
        // With anchor and pivot on the left edge, x = 0 shows the start of the content. 1000 - 400
        // = 600 units are hidden, so x ranges from 0 down to -600.
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetAnchoredPosition({0, 0});
        scroll->content = Ref<RectTransform>(content);
        scroll->vertical = false;
    }
};

TEST_F(ScrollTest, NormalisedPositionMapsTheHiddenPart) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition().x, -600, 1e-3);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().x, -300, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5);
}

TEST_F(ScrollTest, DragMovesTheContentAndReleaseCoastsToAStop) {
    // 200 px in ten moves is 20 px each; nine of them scroll, and 9 * 20 = 180.
    driver.Drag(Screen({100, 0}), Screen({-100, 0}), 10);
    rt.Steps(11);
    // The drag starts once the finger is past the threshold (one 20 px step): the content follows from there.
    EXPECT_NEAR(content->anchoredPosition().x, -180, 1e-3);
    EXPECT_LT(scroll->velocity().x, -100) << "it remembers how fast the finger went";
    rt.Step();  // released
    float atRelease = content->anchoredPosition().x;
    rt.Steps(10);
    EXPECT_LT(content->anchoredPosition().x, atRelease) << "coasts on";
    rt.Steps(300);
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    float rest = content->anchoredPosition().x;
    EXPECT_GE(rest, -601) << "and settles inside the content's range";
    EXPECT_LT(rest, atRelease);
}

TEST_F(ScrollTest, CoastingIgnoresThePausedClock) {
    Time::SetTimeScale(0);
    // Scaled frame time is zero here and would leave the content at 0, so any movement shows that
    // coasting runs on unscaled time.
    scroll->SetVelocity({-500, 0});
    rt.Steps(5);
    EXPECT_LT(content->anchoredPosition().x, -10);
}

TEST_F(ScrollTest, ElasticContentSpringsBackInside) {
    driver.Drag(Screen({-100, 0}), Screen({100, 0}), 5);  // pulls the left edge into view
    rt.Steps(6);
    float pulled = content->anchoredPosition().x;
    // The content starts at the end of its range, so a positive x is overshoot; 200 is the whole
    // travel of the finger.
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 200) << "over the edge it follows the finger less than 1:1";
    rt.Steps(100);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);
}

TEST_F(ScrollTest, ClampedContentNeverLeavesTheView) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    driver.Drag(Screen({-100, 0}), Screen({100, 0}), 5);
    rt.Steps(6);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3);
}

TEST_F(ScrollTest, ButtonInsideTheListLosesItsClickToTheDrag) {
    Image* item = MakeImage("Item", content->transform(), {100, 100}, {50, 0});
    auto* button = item->sceneObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Five moves of 20 px; the threshold uses up the first, so the content follows for about 80
    // px.
    driver.Drag(Screen({-150, 0}), Screen({-250, 0}), 5);
    rt.Steps(7);
    EXPECT_EQ(clicks, 0);
    EXPECT_LT(content->anchoredPosition().x, -50);
}

TEST_F(ControlsTest, JoystickReportsThePullAndRecentres) {
    auto* area = MakeImage("Joystick", canvas->transform(), {600, 600}, {-500, -200});
    auto* stick = area->sceneObject().AddComponent<Joystick>();
    auto* bg = MakeImage("Background", area->transform(), {200, 200})->rectTransform();
    auto* handle = MakeImage("Handle", bg->transform(), {80, 80})->rectTransform();
    stick->background = Ref<RectTransform>(bg);
    stick->handle = Ref<RectTransform>(handle);

    struct Case {
        Vector2 at;  // relative to the background's centre
        Vector2 value;
    };
    // The background is 200 wide, so a pull of 100 is full and 50 gives 0.5. The last pull is 250
    // long and is cut to length 1 in the same direction: 150 / 250 = 0.6 and 200 / 250 = 0.8.
    for (Case c : {Case{{50, 0}, {0.5f, 0}}, Case{{0, -100}, {0, -1}}, Case{{150, 200}, {0.6f, 0.8f}}}) {
        driver.TouchDown(0, Screen(Vector2(-500, -200) + c.at));
        rt.Step();
        EXPECT_NEAR(stick->Horizontal(), c.value.x, 1e-4);
        EXPECT_NEAR(stick->Vertical(), c.value.y, 1e-4);
        EXPECT_NEAR(handle->anchoredPosition().x, c.value.x * 100, 1e-3);
        driver.TouchUp(0);
        rt.Step();
        EXPECT_EQ(stick->Direction(), Vector2(0, 0)) << "letting go recentres";
        EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
        // An ended touch is still known in the frame it ends, so one more frame passes before
        // finger 0 goes down again.
        rt.Step();
    }

    stick->deadZone = 0.2f;
    stick->axisOptions = Joystick::AxisOptions::Horizontal;
    // The whole pull is about 0.9 long, so the vertical part has to be dropped before the dead
    // zone is applied; the 0.1 left over is under 0.2.
    driver.TouchDown(0, Screen(Vector2(-500, -200) + Vector2(10, 90)));
    rt.Step();
    EXPECT_EQ(stick->Direction(), Vector2(0, 0)) << "vertical pull ignored, the rest inside the dead zone";
    driver.TouchMove(0, Screen(Vector2(-500, -200) + Vector2(-60, 90)));
    rt.Step();
    // -60 / 100 comes out unchanged: neither the dead zone nor the ignored vertical pull shortens
    // it.
    EXPECT_NEAR(stick->Horizontal(), -0.6f, 1e-4);
    // The finger is still down, so Reset has to recentre without a release.
    stick->Reset();
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_EQ(handle->anchoredPosition(), Vector2(0, 0));
}

}  // namespace
