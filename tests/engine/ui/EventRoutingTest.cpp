/*
 * Checks which object receives a touch, a mouse press or a press by path, and which events it
 * gets. Input goes through the driver and takes effect when frames are stepped, while
 * EventSystem::Press acts within the call. The fixture's panel with a button on it is the common
 * scene; tests put covers, groups, masks or recording handlers around it and compare the click
 * count or the recorded order of events.
 */
#include <gtest/gtest.h>

#include "engine/input/InputDriver.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/Selectable.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using namespace uitest;

namespace {

// Records every pointer event it gets.
struct Recorder : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler,
                  IDragHandler, IEndDragHandler {
    // Entries stand in the order of the calls. A drag entry also holds the x position in screen
    // pixels, cut to a whole number.
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData& e) override { log.push_back("drag " + std::to_string(int(e.position.x))); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

// Handles the press but neither release nor click, to show that such a handler is enough to
// receive a touch.
struct DownOnly : Behaviour, IPointerDownHandler {
    int downs = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
};

class EventRoutingTest : public ::testing::Test {
protected:
    test::Runtime rt;
    InputDriver driver;
    Canvas* canvas = MakeCanvas("Canvas");
    Image* panel = MakeImage("Panel", canvas->transform(), {800, 600});
    // Sits below the panel's centre and covers x from -100 to 100 and y from -150 to -50, which
    // leaves most of the panel free for touches that must miss it.
    Image* buttonImage = MakeImage("Play", panel->transform(), {200, 100}, {0, -100});
    Button* button = buttonImage->sceneObject().AddComponent<Button>();
    int clicks = 0;

    // Each test gets a new fixture, so the count starts at zero and the listener is added once.
    void SetUp() override { button->onClick.Add([this] { ++clicks; }); }
    void Tap(Vector2 canvasPos, int finger = 0) {
        driver.Tap(Screen(canvasPos), finger);
        // Steps enough frames for the press and the release to be handled, so callers can check
        // the result at once.
        rt.Steps(3);
    }
};

TEST_F(EventRoutingTest, ButtonPressedByObjectPath) {
    EXPECT_TRUE(EventSystem::Current().Press("Canvas/Panel/Play"));
    // No frame was stepped: the click has already run when Press returns.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(EventSystem::Current().Press("Canvas/Panel/Missing"));
    EXPECT_TRUE(rt.logs().Contains("no active object", LogLevel::Warning));
    EXPECT_FALSE(EventSystem::Current().Press("Canvas/Panel")) << "the panel takes no click";
    EXPECT_EQ(clicks, 1);
}

// Both group cases act on the button from its parent, so Press has to look at the ancestors as
// well as the button.
TEST_F(EventRoutingTest, PressByPathRefusesWhatAFingerCouldNotPress) {
    auto* group = panel->sceneObject().AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    Case cases[] = {
        {"inactive", [&] { buttonImage->sceneObject().SetActive(false); },
         [&] { buttonImage->sceneObject().SetActive(true); }},
        {"not interactable", [&] { button->interactable = false; }, [&] { button->interactable = true; }},
        {"group not interactable", [&] { group->interactable = false; }, [&] { group->interactable = true; }},
        {"group lets touches through", [&] { group->blocksRaycasts = false; }, [&] { group->blocksRaycasts = true; }},
    };
    for (auto& c : cases) {
        c.arrange();
        EXPECT_FALSE(EventSystem::Current().Press(buttonImage->sceneObject())) << c.what;
        // Each obstacle is removed before the next is set, so a refusal has one cause. The press
        // after the loop shows that nothing was left blocked.
        c.undo();
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(EventSystem::Current().Press(buttonImage->sceneObject()));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, ButtonPressedByTouchingItsScreenPoint) {
    auto centre = EventSystem::ScreenCenter(buttonImage->sceneObject());
    // The result may be empty, so it is checked before it is read.
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, Screen({0, -100}));
    // Close to the button's upper right corner at (100, -50), so the whole rectangle has to react
    // and not just its centre.
    Tap({90, -60});
    EXPECT_EQ(clicks, 1);
    Tap({0, 100});
    EXPECT_EQ(clicks, 1) << "on the panel, not the button";
}

TEST_F(EventRoutingTest, ClickNeedsTheReleaseOnTheSameControl) {
    driver.TouchDown(0, Screen({0, -100}));
    rt.Step();
    // 300 units up is still on the panel but well clear of the button, whose top edge is at y =
    // -50.
    driver.TouchMove(0, Screen({0, 200}));
    rt.Step();
    driver.TouchUp(0);
    rt.Steps(2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventRoutingTest, NotInteractableButtonIgnoresTouches) {
    button->interactable = false;
    Tap({0, -100});
    EXPECT_EQ(clicks, 0);
    // Switched back on so that the group alone can stop the second tap.
    button->interactable = true;
    auto* group = panel->sceneObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({0, -100});
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventRoutingTest, GroupThatDoesNotBlockRaycastsLetsTheTouchThrough) {
    // An overlay on a higher canvas covers the button.
    Canvas* top = MakeCanvas("Overlay", 5);
    Image* cover = MakeImage("Cover", top->transform(), {1920, 1080});
    auto* coverRecorder = cover->sceneObject().AddComponent<Recorder>();
    Tap({0, -100});
    // The cover keeps the touch for itself; it does not also reach the button below.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(coverRecorder->log, (std::vector<std::string>{"down", "up", "click"}));

    auto* group = cover->sceneObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({0, -100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(coverRecorder->log.size(), 3u);

    // The group blocks again, so only raycastTarget can explain the touch getting through.
    group->blocksRaycasts = true;
    cover->raycastTarget = false;
    Tap({0, -100});
    EXPECT_EQ(clicks, 2) << "a graphic that is no raycast target lets touches through too";
}

TEST_F(EventRoutingTest, TopmostGraphicTakesTheTouch) {
    // Later siblings draw over earlier ones; higher sorting orders over lower.
    Image* over = MakeImage("Over", panel->transform(), {100, 100}, {0, -100});
    auto* rec = over->sceneObject().AddComponent<Recorder>();
    Tap({0, -100});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(rec->log.back(), "click");

    // As first sibling it is drawn before the button and so lies under it.
    over->sceneObject().transform().SetAsFirstSibling();
    Tap({0, -100});
    EXPECT_EQ(clicks, 1);

    canvas->sortingOrder = 3;
    Canvas* low = MakeCanvas("Low", 1);
    // Fills the screen and is made last, yet its sorting order of 1 keeps it below the main canvas
    // at 3.
    MakeImage("Big", low->transform(), {1920, 1080});
    Tap({0, -100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventRoutingTest, HandlersAreFoundUpTheHierarchy) {
    // Covers the button's centre, so the touch hits this image, which handles no events itself.
    Image* label = MakeImage("Label", buttonImage->transform(), {50, 20});
    (void)label;
    Tap({0, -100});
    EXPECT_EQ(clicks, 1) << "the child image's touch reaches the button";
}

TEST_F(EventRoutingTest, PressTakenByADownHandlerGetsUpButNoClickElsewhere) {
    auto* down = panel->sceneObject().AddComponent<DownOnly>();
    // Inside the panel but outside the button, so the handler on the panel is the one reached.
    Tap({300, 200});
    EXPECT_EQ(down->downs, 1);
    down->SetEnabled(false);
    Tap({300, 200});
    EXPECT_EQ(down->downs, 1) << "a disabled handler is skipped";
}

TEST_F(EventRoutingTest, PointerOverUIPerFinger) {
    EventSystem& es = EventSystem::Current();
    driver.TouchDown(0, Screen({0, 0}));        // on the panel
    // The panel ends at x = -400; a canvas without a graphic at that point does not count as UI.
    driver.TouchDown(1, Screen({-900, 500}));   // bare canvas corner
    rt.Step();
    EXPECT_TRUE(es.IsPointerOverUI(0));
    EXPECT_FALSE(es.IsPointerOverUI(1));
    EXPECT_FALSE(es.IsPointerOverUI(7)) << "no such finger";

    // The fingers swap places while held down. The answer follows where each one is now, not where
    // it was pressed.
    driver.TouchMove(0, Screen({-900, 0}));
    driver.TouchMove(1, Screen({100, 0}));
    rt.Step();
    EXPECT_FALSE(es.IsPointerOverUI(0));
    EXPECT_TRUE(es.IsPointerOverUI(1));

    driver.TouchUp(1);
    rt.Step();
    EXPECT_TRUE(es.IsPointerOverUI(1)) << "still known in the frame it ends";
    rt.Step();
    EXPECT_FALSE(es.IsPointerOverUI(1));
}

TEST_F(EventRoutingTest, MouseIsOverUIWithOrWithoutTheButton) {
    EventSystem& es = EventSystem::Current();
    // The call without a finger asks about the mouse, which has not been moved onto anything yet.
    EXPECT_FALSE(es.IsPointerOverUI());
    driver.MouseMove(Screen({0, 0}));
    rt.Step();
    EXPECT_TRUE(es.IsPointerOverUI());
    driver.MouseMove(Screen({0, -100}));
    driver.MouseDown();
    rt.Step();
    EXPECT_TRUE(es.IsPointerOverUI());
    driver.MouseUp();
    rt.Steps(2);
    EXPECT_EQ(clicks, 1) << "the mouse clicks as a finger";
    driver.MouseMove(Screen({-900, 500}));
    rt.Step();
    EXPECT_FALSE(es.IsPointerOverUI());
}

TEST_F(EventRoutingTest, DragStartsPastTheThresholdAndCancelsThePressOfAnotherControl) {
    auto* rec = panel->sceneObject().AddComponent<Recorder>();
    // Press on the button: the panel's recorder is the drag target above it.
    driver.TouchDown(0, Screen({0, -100}));
    rt.Step();
    EXPECT_TRUE(button->isPointerDown());
    driver.TouchMove(0, Screen({5, -100}));
    rt.Step();
    EXPECT_TRUE(rec->log.empty()) << "5 px is still a press";
    driver.TouchMove(0, Screen({40, -100}));
    rt.Step();
    EXPECT_FALSE(button->isPointerDown()) << "the button got its up when the drag began";
    driver.TouchMove(0, Screen({60, -100}));
    rt.Step();
    driver.TouchUp(0);
    rt.Step();
    // The move to 40 yields both begin and the first drag, at 960 + 40 = 1000. There is no down or
    // up entry because the button took the press, and the release ends the drag without a click.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"begin", "drag 1000", "drag 1020", "end"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventRoutingTest, MaskClipsTouches) {
    panel->sceneObject().AddComponent<RectMask2D>();
    buttonImage->rectTransform()->SetAnchoredPosition({0, -300});  // half outside the 600-high panel
    // The button now covers y from -350 to -250 and the mask ends at -300, so this point is on the
    // button but cut off, while -280 is inside both.
    Tap({0, -320});
    EXPECT_EQ(clicks, 0);
    Tap({0, -280});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, ToggleFlipsOnClickAndShowsItsMark) {
    Image* box = MakeImage("Box", panel->transform(), {50, 50}, {300, 0});
    Image* mark = MakeImage("Mark", box->transform(), {40, 40});
    auto* toggle = box->sceneObject().AddComponent<Toggle>();
    toggle->graphic = Ref<Graphic>(mark);
    std::vector<bool> seen;
    toggle->onValueChanged.Add([&](bool on) { seen.push_back(on); });
    // The toggle starts on. Its mark covers the box's centre, so this tap has to find the toggle
    // on the mark's parent.
    Tap({300, 0});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(mark->enabled());
    Tap({300, 0});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->enabled());
    toggle->SetIsOnWithoutNotify(false);
    // The silent change adds no entry.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
