/*
 * Turns scripted gestures into events for Input's feed. The single-step calls feed at once, while
 * At hands Input an action for a later input phase, and Tap, Drag and HoldKey are built from
 * several At calls. fingers_ remembers where each finger was last put, so TouchUp needs no
 * position.
 */
#include "engine/input/InputDriver.hpp"

#include <algorithm>

namespace eng {

void InputDriver::TouchDown(int finger, Vector2 position) {
    fingers_[finger] = position;
    Input::Current().FeedTouchDown(finger, position);
}
void InputDriver::TouchMove(int finger, Vector2 position) {
    fingers_[finger] = position;
    Input::Current().FeedTouchMove(finger, position);
}
void InputDriver::TouchUp(int finger) { Input::Current().FeedTouchUp(finger, FingerPosition(finger)); }
void InputDriver::TouchCancel(int finger) { Input::Current().FeedTouchCancel(finger); }
void InputDriver::KeyDown(KeyCode key) { Input::Current().FeedKey(key, true); }
void InputDriver::KeyUp(KeyCode key) { Input::Current().FeedKey(key, false); }
void InputDriver::MouseMove(Vector2 position) { Input::Current().FeedMouseMove(position); }
void InputDriver::MouseDown(int button) { Input::Current().FeedMouseButton(button, true); }
void InputDriver::MouseUp(int button) { Input::Current().FeedMouseButton(button, false); }

InputDriver& InputDriver::At(int frame, std::function<void(InputDriver&)> action) {
    Input::Current().Schedule(frame, [this, action = std::move(action)] { action(*this); });
    return *this;
}

void InputDriver::Tap(Vector2 position, int finger) {
    At(0, [=](InputDriver& d) { d.TouchDown(finger, position); });
    At(1, [=](InputDriver& d) { d.TouchUp(finger); });
}

void InputDriver::Drag(Vector2 from, Vector2 to, int frames, int finger) {
    frames = std::max(1, frames);
    At(0, [=](InputDriver& d) { d.TouchDown(finger, from); });
    for (int i = 1; i <= frames; ++i) {
        // Each point is computed from the start, so rounding does not add up. From (0, 0) to (100,
        // 0) in 4 frames the moves go to x = 25, 50, 75 and 100 on frames 1 to 4, with the up on
        // frame 5.
        Vector2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        At(i, [=](InputDriver& d) { d.TouchMove(finger, p); });
    }
    At(frames + 1, [=](InputDriver& d) { d.TouchUp(finger); });
}

void InputDriver::HoldKey(KeyCode key, int frames) {
    At(0, [=](InputDriver& d) { d.KeyDown(key); });
    // A hold of 0 or fewer frames still lasts one frame.
    At(std::max(1, frames), [=](InputDriver& d) { d.KeyUp(key); });
}

// Covers all actions scheduled with Input, including those from another driver, but not events
// already fed and still queued.
bool InputDriver::Busy() const { return Input::Current().HasScheduled(); }

// Gives (0, 0) for a finger this driver has not placed; the position is kept after the finger goes
// up.
Vector2 InputDriver::FingerPosition(int finger) const {
    auto it = fingers_.find(finger);
    return it == fingers_.end() ? Vector2(0, 0) : it->second;
}

}  // namespace eng
