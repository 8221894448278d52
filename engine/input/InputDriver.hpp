#pragma once
#include <functional>
#include <unordered_map>

#include "engine/input/Input.hpp"

namespace eng {

// Scripts touches and keys frame by frame for tests and the autoplay run. Everything it does goes
// through the input module's feed, exactly as the window backend's events do. Frame 0 is the next
// input phase; a gesture spread over frames is scheduled ahead at once. Keep the driver alive while
// its script runs.
class InputDriver {
public:
    // Fed now: seen at the next input phase.
    void TouchDown(int finger, Vector2 position);
    void TouchMove(int finger, Vector2 position);
    void TouchUp(int finger);
    void TouchCancel(int finger);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void MouseMove(Vector2 position);
    void MouseDown(int button = 0);
    void MouseUp(int button = 0);

    // Runs `action` at the input phase `frame` frames from now.
    InputDriver& At(int frame, std::function<void(InputDriver&)> action);

    // Down on the next frame, up on the one after.
    void Tap(Vector2 position, int finger = 0);
    // Down at `from` on the next frame, `frames` evenly spaced moves ending at `to`, up the frame after.
    void Drag(Vector2 from, Vector2 to, int frames, int finger = 0);
    // Down on the next frame, up `frames` frames later.
    void HoldKey(KeyCode key, int frames);

    // Something is still scheduled.
    bool Busy() const;
    // Last position this driver gave the finger.
    Vector2 FingerPosition(int finger) const;

private:
    std::unordered_map<int, Vector2> fingers_;
};

}  // namespace eng
