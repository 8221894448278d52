/*
 * Turns SDL quit, background, window-state and focus events into quit requests, focus events and
 * pause events of the runtime. Handle sorts the event, SetMinimised and SetFocused each record one
 * cause, and Update joins both causes into one paused state. Losing focus and then being minimised
 * raises pause once, and the resume waits until both are undone.
 */
#include "engine/backend/WindowEvents.hpp"

#include "engine/core/Runtime.hpp"

namespace eng::backend {

bool WindowEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            runtime_.RequestQuit();
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            SetMinimised(true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            SetMinimised(false);
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    runtime_.RequestQuit();
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetMinimised(true);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetMinimised(false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetFocused(false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetFocused(true);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void WindowEvents::SetMinimised(bool value) {
    minimised_ = value;
    Update();
}

void WindowEvents::SetFocused(bool value) {
    // SDL may report the same state again; without this check RaiseFocus would run twice for one
    // change.
    if (focused_ == value) return;
    focused_ = value;
    // The focus event goes out before the pause or resume that follows from it.
    runtime_.RaiseFocus(value);
    Update();
}

void WindowEvents::Update() {
    bool paused = minimised_ || !focused_;
    if (paused == paused_) return;
    paused_ = paused;
    runtime_.RaisePause(paused);
}

}  // namespace eng::backend
