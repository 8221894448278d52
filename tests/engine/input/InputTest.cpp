/*
 * Input reaches the system in two ways here: InputDriver plays scripted touches, keys and drags,
 * and the Feed methods on Input push single events directly. Neither shows until rt.Step(), after
 * which the static Input getters describe that one frame. Tests therefore alternate between
 * queuing events and stepping, and read phases and key edges before the next step replaces them.
 * The step's argument is the frame time, which decides how far the axes ease.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputDriver.hpp"
#include "engine/render/Screen.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

class InputTest : public ::testing::Test {
protected:
    test::Runtime rt;
    InputDriver driver;
    // Members initialise in declaration order, so this must stay below rt for the runtime to exist
    // when Current() is called.
    Input& input = Input::Current();

    // Looks up by finger id, since a touch's index need not equal its id. Returns null when the
    // finger is not listed. Callers fetch it again after each step instead of keeping the pointer.
    const Touch* Finger(int id) {
        for (auto& t : Input::touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesFrameByFrame) {
    driver.TouchDown(3, {100, 200});
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    rt.Step();
    EXPECT_EQ(Finger(3)->phase, TouchPhase::Stationary);

    driver.TouchMove(3, {110, 190});
    rt.Step();
    EXPECT_EQ(Finger(3)->phase, TouchPhase::Moved);
    // The delta is measured from the previous frame, (110 - 100, 190 - 200), while rawPosition
    // stays where the finger first landed.
    EXPECT_EQ(Finger(3)->deltaPosition, Vector2(10, -10));
    EXPECT_EQ(Finger(3)->rawPosition, Vector2(100, 200));

    driver.TouchUp(3);
    rt.Step();
    // A lifted touch stays listed for one frame at its last position and is gone on the next.
    EXPECT_EQ(Finger(3)->phase, TouchPhase::Ended);
    EXPECT_EQ(Finger(3)->position, Vector2(110, 190));

    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "out of range reads a default touch";
}

TEST_F(InputTest, QuickTapBetweenFramesIsStillSeenDownThenUp) {
    input.FeedTouchDown(0, {5, 5});
    // The release arrives before the press has been shown, so it is held back a frame; otherwise
    // the tap would be lost.
    input.FeedTouchUp(0, {5, 5});
    input.FeedKey(KeyCode::Space, true);
    input.FeedKey(KeyCode::Space, false);
    rt.Step();
    ASSERT_NE(Finger(0), nullptr);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    rt.Step();
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, KeysReportDownHeldAndUp) {
    // Three frames of holding give down on step 1, held on steps 2 and 3, and up on step 4.
    driver.HoldKey(KeyCode::W, 3);
    rt.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    rt.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::anyKey());
    rt.Step();
    rt.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(driver.Busy());
}

TEST_F(InputTest, AxesEaseTowardTheKeysAndSnapOnReversal) {
    driver.KeyDown(KeyCode::D);
    rt.Step(0.1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // The axis eases at 3 units per second, so 0.1 s gives 0.3. Five more such steps would reach
    // 1.8 without the cap.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4);
    rt.Steps(5, 0.1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1) << "capped at full deflection";

    driver.KeyUp(KeyCode::D);
    driver.KeyDown(KeyCode::LeftArrow);
    rt.Step(0.1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    // Easing down from 1 without the snap would give 0.7 here; starting again from zero gives
    // -0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-4) << "through zero at once, then easing";

    driver.KeyUp(KeyCode::LeftArrow);
    rt.Step(0.05);
    // With no key held, 0.05 s at 3 per second moves the value 0.15 back toward zero.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-4) << "falls back at the gravity rate";

    driver.KeyDown(KeyCode::W);
    driver.KeyDown(KeyCode::S);
    rt.Step(0.1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0) << "opposite keys cancel";
}

TEST_F(InputTest, AxesFollowRealTimeWhileThePauseStopsTheClock) {
    Time::SetTimeScale(0);
    driver.KeyDown(KeyCode::UpArrow);
    rt.Step(0.1);
    // This is the same 0.3 as at normal time scale, so the easing does not use scaled time.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-4);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndLogsOnce) {
    EXPECT_EQ(Input::GetAxis("Jump Sideways"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Jump Sideways"), 0);
    // Both reads used the unknown name, yet only one error is logged.
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 1u);
}

TEST_F(InputTest, MouseButtonIsATouchWithTheLowestFreeFinger) {
    driver.TouchDown(0, {10, 10});
    driver.MouseMove({300, 400});
    driver.MouseDown();
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // Finger 0 is held by the driver's touch, so the mouse takes 1. Once the button is up, the id
    // goes back to -1.
    EXPECT_EQ(input.mouseFingerId(), 1);
    EXPECT_EQ(Finger(1)->position, Vector2(300, 400));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(300, 400));

    driver.MouseMove({320, 400});
    rt.Step();
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(1)->deltaPosition, Vector2(20, 0));

    driver.MouseUp();
    rt.Step();
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(input.mouseFingerId(), -1);
}

TEST_F(InputTest, ReleaseAllCancelsTouchesAndLiftsKeys) {
    driver.TouchDown(0, {10, 10});
    driver.KeyDown(KeyCode::A);
    rt.Step();
    input.FeedReleaseAll();
    rt.Step();
    // Canceled rather than Ended, so game code can tell an interrupted touch from a lifted finger.
    // Keys have no such state and simply report up.
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DriverDragMovesEvenlyAndLifts) {
    // Finger 2 covers 100 units in 4 moves of 25. The six frames are the press at 0, the four
    // moves, and the lift at the final position.
    driver.Drag({0, 0}, {100, 0}, 4, 2);
    std::vector<Vector2> positions;
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 6; ++i) {
        rt.Step();
        // A fatal check, because the next lines dereference the result.
        ASSERT_NE(Finger(2), nullptr) << "frame " << i;
        positions.push_back(Finger(2)->position);
        phases.push_back(Finger(2)->phase);
    }
    EXPECT_EQ(positions, (std::vector<Vector2>{{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}, {100, 0}}));
    EXPECT_EQ(phases.front(), TouchPhase::Began);
    EXPECT_EQ(phases[1], TouchPhase::Moved);
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
}

TEST_F(InputTest, ScreenSizeComesFromTheFeed) {
    input.SetScreenSize(800, 600);
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    input.SetScreenSize(0, 600);
    EXPECT_EQ(Screen::width(), 800) << "a bad size is refused";
    EXPECT_TRUE(rt.logs().Contains("screen size", LogLevel::Warning));
}

}  // namespace
