/*
 * Feeds hand-made SDL events to the input translator and reads the result back through the static
 * Input queries. Each test follows the same order: Handle takes the events, a runtime step turns
 * them into that frame's state, and then the state is checked. The fixture holds one runtime and
 * one translator, so keys and touches left down would carry over between the steps of a test.
 */
#include <gtest/gtest.h>

#include "engine/backend/SdlInput.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Screen.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { sdl.SetSizes(480, 270, 960, 540); }  // a high-DPI window: 2 pixels per point

    // With one argument this looks up a current touch, and with four it builds an event. The
    // result is null when no touch has that id, so tests assert on it before reading a touch that
    // has just begun.
    const Touch* Finger(int id) {
        for (auto& t : Input::touches())
            if (t.fingerId == id) return &t;
        return nullptr;
    }
    // SDL_Event is a union, so the coordinates must go into the member that matches the type.
    // Zeroing it first leaves the which field at 0, which marks a real mouse.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }
    // Finger coordinates are fractions of the window from 0 to 1, measured from the top left,
    // unlike the mouse's whole points.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }

    test::Runtime rt;
    // Member order matters: the runtime must exist before Input::Current() is asked for, and sdl
    // is built on that input.
    Input& input = Input::Current();
    backend::SdlInput sdl{input};
};
}  // namespace

TEST_F(SdlInputTest, WindowSizeBecomesTheScreenSize) {
    EXPECT_EQ(Screen::width(), 960);
    EXPECT_EQ(Screen::height(), 540);
}

TEST_F(SdlInputTest, MouseIsFingerZeroInPixelsFromTheBottomLeft) {
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 20));
    rt.Step();
    ASSERT_NE(Finger(0), nullptr);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Began);
    // x is 100 * 2 = 200. y is flipped to count from the bottom: (270 - 20) * 2 = 500.
    EXPECT_EQ(Finger(0)->position, Vector2(200, 500));
    EXPECT_TRUE(Input::GetMouseButton(0));

    sdl.Handle(Mouse(SDL_MOUSEMOTION, 110, 20));
    rt.Step();
    // Ten points to the right are 20 pixels at this density.
    EXPECT_EQ(Finger(0)->deltaPosition, Vector2(20, 0));

    sdl.Handle(Mouse(SDL_MOUSEBUTTONUP, 110, 20));
    rt.Step();
    // A released touch is still listed for the step that reports its end.
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, 100, 20);
    // SDL marks the mouse events it makes up from touches with this id. Without the check, one tap
    // would count as a finger and a mouse button.
    e.button.which = SDL_TOUCH_MOUSEID;
    sdl.Handle(e);
    sdl.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, TouchesGetSmallIdsAndGiveThemBack) {
    sdl.Handle(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.25f));
    sdl.Handle(Finger(SDL_FINGERDOWN, 1002, 0.75f, 0.75f));
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_NE(Finger(0), nullptr);
    ASSERT_NE(Finger(1), nullptr);
    // 0.25 * 960 = 240 across, and (1 - 0.25) * 540 = 405 up from the bottom.
    EXPECT_EQ(Finger(0)->position, Vector2(240, 405));
    EXPECT_EQ(Finger(1)->position, Vector2(720, 135));

    sdl.Handle(Finger(SDL_FINGERUP, 1001, 0.25f, 0.25f));
    // The first step reports the touch as ended and the second lets it leave the list, after which
    // its id is free.
    rt.Step();
    rt.Step();
    sdl.Handle(Finger(SDL_FINGERDOWN, 1003, 0.5f, 0.5f));  // the freed id 0 is used again
    sdl.Handle(Finger(SDL_FINGERMOTION, 1002, 0.8f, 0.75f));
    rt.Step();
    ASSERT_NE(Finger(0), nullptr);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Began);
    // Finger 1 keeps its id although finger 0 left and came back as another touch.
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Moved);

    sdl.Handle(Finger(SDL_FINGERMOTION, 5555, 0.1f, 0.1f));  // never went down: ignored
    // Lifts the fingers still down, 1002 and 1003, without any SDL event for them.
    sdl.ReleaseAll();
    rt.Step();
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, KeysDriveTheAxes) {
    struct Case {
        SDL_Scancode code;
        const char* axis;
        float value;
    };
    const Case cases[] = {{SDL_SCANCODE_W, "Vertical", 1},       {SDL_SCANCODE_S, "Vertical", -1},
                          {SDL_SCANCODE_UP, "Vertical", 1},      {SDL_SCANCODE_DOWN, "Vertical", -1},
                          {SDL_SCANCODE_A, "Horizontal", -1},    {SDL_SCANCODE_D, "Horizontal", 1},
                          {SDL_SCANCODE_LEFT, "Horizontal", -1}, {SDL_SCANCODE_RIGHT, "Horizontal", 1}};
    // Each key goes up again before the next goes down, so opposite keys never cancel each other.
    for (const Case& c : cases) {
        sdl.Handle(Key(SDL_KEYDOWN, c.code));
        rt.Step();
        EXPECT_EQ(Input::GetAxisRaw(c.axis), c.value) << SDL_GetScancodeName(c.code);
        sdl.Handle(Key(SDL_KEYDOWN, c.code, true));  // auto-repeat changes nothing
        sdl.Handle(Key(SDL_KEYUP, c.code));
        rt.Step();
        EXPECT_EQ(Input::GetAxisRaw(c.axis), 0) << SDL_GetScancodeName(c.code);
    }
}

TEST_F(SdlInputTest, ScanCodesMapToKeys) {
    EXPECT_EQ(backend::SdlInput::MapKey(SDL_SCANCODE_K), KeyCode::K);
    // SDL numbers its digit keys 1 to 9 and then 0, so 0 does not follow from the same offset as
    // 7.
    EXPECT_EQ(backend::SdlInput::MapKey(SDL_SCANCODE_0), KeyCode::Alpha0);
    EXPECT_EQ(backend::SdlInput::MapKey(SDL_SCANCODE_7), KeyCode::Alpha7);
    EXPECT_EQ(backend::SdlInput::MapKey(SDL_SCANCODE_F12), KeyCode::F12);
    EXPECT_EQ(backend::SdlInput::MapKey(SDL_SCANCODE_ESCAPE), KeyCode::Escape);
    // A key without a counterpart maps to None.
    EXPECT_EQ(backend::SdlInput::MapKey(SDL_SCANCODE_CAPSLOCK), KeyCode::None);
}
