#pragma once
#include <array>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/input/Touch.hpp"

namespace eng {

// Device input for one frame: touches, keys, the mouse and the named axes.
//
// The window backend (and the test driver) feed raw events at any time; they are applied in arrival
// order at the next FramePhase::Input. A finger or key that goes down and up between two frames is
// seen down for one frame and up the next, so no press is lost. The left mouse button also appears as
// a touch, with the lowest finger id free when it goes down. Positions are screen pixels with the origin
// at the bottom left, y up. Main thread only: the backend feeds it from its event loop.
class Input : public Subsystem {
public:
    static Input& Current();

    // ---- feed
    void FeedTouchDown(int fingerId, Vector2 position);
    void FeedTouchMove(int fingerId, Vector2 position);
    void FeedTouchUp(int fingerId, Vector2 position);
    void FeedTouchCancel(int fingerId);
    void FeedKey(KeyCode key, bool down);
    void FeedMouseMove(Vector2 position);
    void FeedMouseButton(int button, bool down);
    // Focus lost: every touch is cancelled and every key and button released.
    void FeedReleaseAll();
    // Takes effect at once (canvases rescale at their next layout).
    void SetScreenSize(int width, int height);
    int screenWidth() const;
    int screenHeight() const;

    // Runs `action` at the start of the input phase `framesAhead` frames from now (0: the next one),
    // before that frame's queued events are applied. The test driver scripts input with it.
    void Schedule(int framesAhead, std::function<void()> action);
    bool HasScheduled() const { return !scheduled_.empty(); }

    void Run(FramePhase phase) override;

    // ---- reading
    static int touchCount();
    // A copy of touch `index` (0 .. touchCount-1); a default touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up arrows). GetAxis eases toward
    // the keys' value in real time; GetAxisRaw is -1, 0 or 1. Unknown names read 0 and log once.
    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);
    static Vector2 mousePosition();
    static bool mousePresent();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Finger id of the left mouse button's touch, -1 while the button is up.
    int mouseFingerId() const { return mouseFinger_; }

private:
    enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, Key, MouseMove, MouseButton, ReleaseAll };
    struct Event {
        EventKind kind;
        int id = 0;  // finger, key or button
        Vector2 position{0, 0};
        bool down = false;
    };
    struct Finger {
        int id = 0;
        Vector2 position{0, 0};
        Vector2 downPosition{0, 0};
        Vector2 framePosition{0, 0};  // at the start of this frame
        double lastChange = 0;
        bool began = false;           // this frame
        bool ended = false;
        bool canceled = false;
        bool fromMouse = false;
    };
    struct Axis {
        float value = 0;
        float raw = 0;
    };
    static constexpr int kMouseButtons = 3;
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);

    void BeginFrame();
    bool Apply(const Event& e);  // false: the event must wait for the next frame
    Finger* FindFinger(int id);
    int LowestFreeFinger() const;
    void BuildTouches();
    void UpdateAxes(float dt);
    const Axis* FindAxis(std::string_view name) const;

    std::deque<Event> queue_;
    std::vector<std::pair<int, std::function<void()>>> scheduled_;  // frames left, action
    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::array<bool, kKeys> keys_{}, keysBefore_{}, keyChanged_{};
    std::array<bool, kMouseButtons> buttons_{}, buttonsBefore_{}, buttonChanged_{};
    Vector2 mousePosition_{0, 0};
    bool mousePresent_ = false;
    int mouseFinger_ = -1;
    Axis horizontal_, vertical_;
    double now_ = 0;
};

}  // namespace eng
