#pragma once
#include <SDL.h>

namespace eng {
class Runtime;
}

namespace eng::backend {

// Turns the window's life events into the application events: minimise or focus loss pauses,
// coming back resumes, closing asks the loop to quit. Pause is raised once per change even when
// both causes come together.
class WindowEvents {
public:
    explicit WindowEvents(Runtime& runtime) : runtime_(runtime) {}
    // True when the event was one of these.
    bool Handle(const SDL_Event& event);
    bool paused() const { return paused_; }
    bool minimised() const { return minimised_; }

private:
    void SetMinimised(bool value);
    void SetFocused(bool value);
    void Update();

    Runtime& runtime_;
    bool minimised_ = false;
    bool focused_ = true;
    bool paused_ = false;
};

}  // namespace eng::backend
