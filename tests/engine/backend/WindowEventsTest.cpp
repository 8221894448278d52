/*
 * Sends SDL window events to the handler and records which application callbacks reach a component
 * in the scene. AppListener writes into the file-wide events list, which is cleared before each
 * test and each case so that order can be compared exactly. Quit requests are read from the
 * runtime instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/WindowEvents.hpp"
#include "engine/core/Runtime.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// File-wide because the engine creates the listener, which has no link to the fixture.
std::vector<std::string> events;

struct AppListener : Behaviour {
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
};

SDL_Event WindowEvent(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        SceneObject::Create("listener")->AddComponent<AppListener>();
    }
    // Must come before windowEvents, which is built from its runtime.
    test::Runtime rt;
    backend::WindowEvents windowEvents{rt.runtime()};
};
}  // namespace

TEST_F(WindowEventsTest, PauseFollowsMinimiseAndFocus) {
    struct Case {
        std::vector<Uint8> sdl;
        std::vector<std::string> expected;
    };
    // A focus change is reported before the pause or resume it causes. Minimised and hidden count
    // as one cause, so a single SHOWN ends both. In the last case nothing was lost beforehand, so
    // regaining it reports nothing.
    const Case cases[] = {
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {"pause", "resume"}},
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {"blur", "pause", "focus", "resume"}},
        // Both causes at once pause once; only when both are gone does the game resume.
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_FOCUS_GAINED},
         {"blur", "pause", "focus", "resume"}},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {"pause", "resume"}},
        {{SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, {}},
    };
    for (const Case& c : cases) {
        // A new handler per case starts focused and not paused, whatever the last case did.
        backend::WindowEvents fresh(rt.runtime());
        events.clear();
        // Handle returns true for these kinds even when no callback follows.
        for (Uint8 kind : c.sdl) EXPECT_TRUE(fresh.Handle(WindowEvent(kind)));
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(fresh.paused());
    }
}

TEST_F(WindowEventsTest, CloseAsksTheLoopToQuit) {
    EXPECT_FALSE(rt.runtime().QuitRequested());
    EXPECT_TRUE(windowEvents.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE)));
    EXPECT_TRUE(rt.runtime().QuitRequested());
}

TEST_F(WindowEventsTest, QuitEventAsksTheLoopToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_TRUE(windowEvents.Handle(e));
    EXPECT_TRUE(rt.runtime().QuitRequested());
}

TEST_F(WindowEventsTest, OtherEventsAreLeftAlone) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(windowEvents.Handle(e));
    // A window event the handler has no use for is reported as not handled, just like a key.
    EXPECT_FALSE(windowEvents.Handle(WindowEvent(SDL_WINDOWEVENT_MOVED)));
    EXPECT_TRUE(events.empty());
}
