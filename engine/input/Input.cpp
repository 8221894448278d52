/*
 * Turns raw device events into a per-frame input state. The feed methods only queue events; in the
 * input phase Run clears last frame's edges, runs scripted actions that are due, applies the queue
 * through Apply, then rebuilds the touch list and eases the axes. An event Apply turns down stays
 * queued for the next frame, which is how a quick press and release show up on separate frames.
 * The static readers look at the finished state, comparing keys_ and buttons_ with their copies
 * from the start of the frame to find presses and releases.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Screen.hpp"

namespace eng {
namespace {
// Keyboard axes ease at these rates (units per second) and snap through zero when reversed.
constexpr float kAxisSensitivity = 3.f;
constexpr float kAxisGravity = 3.f;

// Two keys for the same direction count once, and opposite directions cancel: A with LeftArrow
// gives -1, A with D gives 0.
float KeyAxis(const std::array<bool, static_cast<int>(KeyCode::Count)>& keys, KeyCode neg1, KeyCode neg2,
              KeyCode pos1, KeyCode pos2) {
    auto down = [&](KeyCode k) { return keys[static_cast<int>(k)]; };
    float v = 0;
    if (down(pos1) || down(pos2)) v += 1;
    if (down(neg1) || down(neg2)) v -= 1;
    return v;
}
}  // namespace

Input& Input::Current() { return Runtime::Current().GetSubsystem<Input>(); }


// ---------------------------------------------------------------- feed

void Input::FeedTouchDown(int fingerId, Vector2 position) {
    queue_.push_back({EventKind::TouchDown, fingerId, position, true});
}
void Input::FeedTouchMove(int fingerId, Vector2 position) {
    queue_.push_back({EventKind::TouchMove, fingerId, position, true});
}
void Input::FeedTouchUp(int fingerId, Vector2 position) {
    queue_.push_back({EventKind::TouchUp, fingerId, position, false});
}
// The position is a filler here; Apply does not read it for a cancel, so the touch keeps its last
// position.
void Input::FeedTouchCancel(int fingerId) { queue_.push_back({EventKind::TouchCancel, fingerId, {0, 0}, false}); }
void Input::FeedKey(KeyCode key, bool down) { queue_.push_back({EventKind::Key, static_cast<int>(key), {0, 0}, down}); }
void Input::FeedMouseMove(Vector2 position) { queue_.push_back({EventKind::MouseMove, 0, position, false}); }
// Carries no position: a touch made from the left button starts at the last mouse position applied
// before it, so feed the move first.
void Input::FeedMouseButton(int button, bool down) {
    queue_.push_back({EventKind::MouseButton, button, {0, 0}, down});
}
void Input::FeedReleaseAll() { queue_.push_back({EventKind::ReleaseAll, 0, {0, 0}, false}); }

int Input::screenWidth() const { return Screen::width(); }
int Input::screenHeight() const { return Screen::height(); }

// A zero or negative size is logged and dropped, and the previous size stays in force.
void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        LogWarning("Input: ignoring screen size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    Screen::SetSize(width, height);
}

// Negative delays count as 0.
void Input::Schedule(int framesAhead, std::function<void()> action) {
    scheduled_.emplace_back(std::max(0, framesAhead), std::move(action));
}

// ---------------------------------------------------------------- frame

void Input::Run(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    Runtime& rt = Runtime::Current();
    // Set before any event is applied, because Apply stamps each finger change with it.
    now_ = rt.unscaledTime();
    BeginFrame();

    // Scripted actions due now; they may schedule more for later frames.
    auto due = std::move(scheduled_);
    // Emptied before the actions run, so whatever they schedule lands in a fresh list. An action
    // that schedules with 0 therefore runs in the next input phase, not in this one.
    scheduled_.clear();
    std::vector<std::function<void()>> run;
    for (auto& [frames, action] : due) {
        // The count drops by one per input phase: an action scheduled with 2 is kept as 1, then as
        // 0, and runs in the third phase.
        if (frames == 0) run.push_back(std::move(action));
        else scheduled_.emplace_back(frames - 1, std::move(action));
    }
    // Runs before the queue is taken below, so events fed by these actions are applied in this
    // same frame.
    for (auto& action : run) action();

    // Apply the queue in order; an event that would hide a change already made this frame waits, and
    // so does everything after it for the same finger, key or button.
    std::deque<Event> waiting;
    std::vector<std::pair<EventKind, int>> blocked;
    auto channel = [](const Event& e) {
        switch (e.kind) {
            case EventKind::TouchDown: case EventKind::TouchMove: case EventKind::TouchUp: case EventKind::TouchCancel:
                return std::pair<EventKind, int>(EventKind::TouchDown, e.id);
            case EventKind::Key: return std::pair<EventKind, int>(EventKind::Key, e.id);
            // Moves share one channel with all the buttons. If a button release has to wait, a
            // move fed after it waits too, so the touch ends where the button was let go and not
            // at the later position.
            case EventKind::MouseButton: case EventKind::MouseMove:
                return std::pair<EventKind, int>(EventKind::MouseButton, 0);
            case EventKind::ReleaseAll: break;
        }
        return std::pair<EventKind, int>(EventKind::ReleaseAll, 0);
    };
    auto events = std::move(queue_);
    queue_.clear();
    bool allBlocked = false;
    for (auto& e : events) {
        auto ch = channel(e);
        bool isBlocked = allBlocked || std::find(blocked.begin(), blocked.end(), ch) != blocked.end();
        // A blocked event is not offered to Apply at all, which keeps the order within its
        // channel. With down, up, down of one key in a single frame, the first down applies now,
        // the up next frame and the second down in the frame after.
        if (!isBlocked && Apply(e)) continue;
        waiting.push_back(e);
        // Everything fed after a waiting release must stay behind it, or the release would later
        // undo newer presses.
        if (e.kind == EventKind::ReleaseAll) allBlocked = true;
        else blocked.push_back(ch);
    }
    // Replacing the queue loses nothing, as Apply does not feed events. The waiting ones come
    // ahead of anything fed before the next input phase.
    queue_ = std::move(waiting);

    BuildTouches();
    UpdateAxes(static_cast<float>(rt.unscaledDeltaTime()));
}

// Ended and canceled fingers stay in the list for the frame that reports them and are removed here
// at the start of the next. The remaining positions and the key and button states are saved as the
// baseline for this frame's deltas and edges, so this must run before any event is applied.
void Input::BeginFrame() {
    std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.canceled; });
    for (auto& f : fingers_) {
        f.began = false;
        f.framePosition = f.position;
    }
    keysBefore_ = keys_;
    keyChanged_.fill(false);
    buttonsBefore_ = buttons_;
    buttonChanged_.fill(false);
}

Input::Finger* Input::FindFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// A finger that ended this frame still occupies its id until the next BeginFrame. With ids 0 and 2
// in the list, the result is 1.
int Input::LowestFreeFinger() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

// Returns true when the event is finished with, including when it is dropped as meaningless, such
// as an out-of-range key or an up for an unknown finger. False leaves the state unchanged and
// makes Run keep the event.
bool Input::Apply(const Event& e) {
    switch (e.kind) {
        case EventKind::TouchDown: {
            if (Finger* f = FindFinger(e.id)) {
                if (f->ended || f->canceled) return false;  // the same finger again: next frame
                f->position = e.position;                  // a repeated down is a move
                f->lastChange = now_;
                return true;
            }
            Finger f;
            f.id = e.id;
            f.position = f.downPosition = f.framePosition = e.position;
            f.lastChange = now_;
            f.began = true;
            fingers_.push_back(f);
            return true;
        }
        case EventKind::TouchMove: {
            Finger* f = FindFinger(e.id);
            if (!f) return true;  // a move without a down: nothing to move
            if (f->ended || f->canceled) return false;
            f->position = e.position;
            f->lastChange = now_;
            return true;
        }
        case EventKind::TouchUp:
        case EventKind::TouchCancel: {
            Finger* f = FindFinger(e.id);
            if (!f) return true;
            if (f->began || f->ended || f->canceled) return false;  // let this frame show the press
            if (e.kind == EventKind::TouchUp) {
                f->position = e.position;
                f->ended = true;
            } else {
                f->canceled = true;
            }
            f->lastChange = now_;
            return true;
        }
        case EventKind::Key: {
            if (e.id <= 0 || e.id >= kKeys) return true;
            auto i = static_cast<size_t>(e.id);
            // Checked before keyChanged_, so a repeated down of a held key is swallowed and does
            // not wait in the queue.
            if (keys_[i] == e.down) return true;
            // One change per key and frame: a second one would bring the key back to its state in
            // keysBefore_ and hide the press or release from GetKeyDown and GetKeyUp.
            if (keyChanged_[i]) return false;
            keys_[i] = e.down;
            keyChanged_[i] = true;
            return true;
        }
        case EventKind::MouseMove: {
            mousePresent_ = true;
            mousePosition_ = e.position;
            // While the left button is held, its touch follows the mouse.
            if (mouseFinger_ >= 0) {
                if (Finger* f = FindFinger(mouseFinger_); f && !f->ended && !f->canceled) {
                    f->position = e.position;
                    f->lastChange = now_;
                }
            }
            return true;
        }
        case EventKind::MouseButton: {
            if (e.id < 0 || e.id >= kMouseButtons) return true;
            auto i = static_cast<size_t>(e.id);
            if (buttons_[i] == e.down) return true;
            if (buttonChanged_[i]) return false;
            // Only button 0 makes a touch; the others change just the button state. The touch ends
            // at the position of the last mouse move, since the release has none of its own.
            if (e.id == 0) {
                if (e.down) {
                    Finger f;
                    f.id = LowestFreeFinger();
                    f.position = f.downPosition = f.framePosition = mousePosition_;
                    f.lastChange = now_;
                    f.began = true;
                    f.fromMouse = true;
                    fingers_.push_back(f);
                    mouseFinger_ = f.id;
                } else if (Finger* f = FindFinger(mouseFinger_)) {
                    f->ended = true;
                    f->lastChange = now_;
                    mouseFinger_ = -1;
                }
            }
            mousePresent_ = true;
            buttons_[i] = e.down;
            buttonChanged_[i] = true;
            return true;
        }
        case EventKind::ReleaseAll: {
            // Waits while any touch is new this frame, so that the touch is reported as Began
            // before it turns Canceled.
            if (std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.began; })) return false;
            // A finger that has already ended this frame keeps its Ended phase.
            for (auto& f : fingers_)
                if (!f.ended) f.canceled = true;
            mouseFinger_ = -1;
            for (size_t i = 0; i < keys_.size(); ++i)
                if (keys_[i]) keys_[i] = false, keyChanged_[i] = true;
            for (size_t i = 0; i < buttons_.size(); ++i)
                if (buttons_[i]) buttons_[i] = false, buttonChanged_[i] = true;
            return true;
        }
    }
    return true;
}

// Began takes precedence over the other phases, and a touch that ends while moving reports Ended,
// with the movement still in deltaPosition. A finger that goes down and moves within one frame
// reports its newest position with a zero delta, while rawPosition keeps the point where it went
// down.
void Input::BuildTouches() {
    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.rawPosition = f.downPosition;
        t.deltaPosition = f.began ? Vector2(0, 0) : f.position - f.framePosition;
        // Time since the finger's last event, not the frame time: 0 in a frame that changed it,
        // growing while it rests.
        t.deltaTime = static_cast<float>(now_ - f.lastChange);
        if (f.began) t.phase = TouchPhase::Began;
        else if (f.canceled) t.phase = TouchPhase::Canceled;
        else if (f.ended) t.phase = TouchPhase::Ended;
        else if (t.deltaPosition != Vector2(0, 0)) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        touches_.push_back(t);
    }
}

// With dt 0.1 a held key moves the value by 0.3 a frame: 0.3, 0.6, 0.9, then clamped to 1.
// Reversing from 0.6 first drops to 0 and so gives -0.3 in that same frame. On release the value
// falls back at the gravity rate, and the max and min stop it at 0 so it cannot overshoot.
void Input::UpdateAxes(float dt) {
    auto step = [dt](Axis& a, float raw) {
        a.raw = raw;
        if (raw != 0) {
            if (a.value != 0 && std::signbit(a.value) != std::signbit(raw)) a.value = 0;  // snap on reversal
            a.value = std::clamp(a.value + raw * kAxisSensitivity * dt, -1.f, 1.f);
        } else if (a.value > 0) {
            a.value = std::max(0.f, a.value - kAxisGravity * dt);
        } else if (a.value < 0) {
            a.value = std::min(0.f, a.value + kAxisGravity * dt);
        }
    };
    step(horizontal_, KeyAxis(keys_, KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow));
    step(vertical_, KeyAxis(keys_, KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow));
}

const Input::Axis* Input::FindAxis(std::string_view name) const {
    if (name == "Horizontal") return &horizontal_;
    if (name == "Vertical") return &vertical_;
    // Shared by the whole process, so a name is logged once even if Input is created again.
    static std::vector<std::string> reported;
    if (std::find(reported.begin(), reported.end(), name) == reported.end()) {
        reported.emplace_back(name);
        LogError("Input axis '" + std::string(name) + "' is not set up");
    }
    return nullptr;
}

// ---------------------------------------------------------------- reading

int Input::touchCount() { return static_cast<int>(Current().touches_.size()); }
Touch Input::GetTouch(int index) {
    auto& t = Current().touches_;
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<size_t>(index)];
}
// Refers to the live list, which the next input phase rebuilds; copy it to keep touches across
// frames.
const std::vector<Touch>& Input::touches() { return Current().touches_; }

bool Input::GetKey(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < kKeys && Current().keys_[static_cast<size_t>(i)];
}
bool Input::GetKeyDown(KeyCode key) {
    int i = static_cast<int>(key);
    auto& in = Current();
    return i > 0 && i < kKeys && in.keys_[static_cast<size_t>(i)] && !in.keysBefore_[static_cast<size_t>(i)];
}
bool Input::GetKeyUp(KeyCode key) {
    int i = static_cast<int>(key);
    auto& in = Current();
    return i > 0 && i < kKeys && !in.keys_[static_cast<size_t>(i)] && in.keysBefore_[static_cast<size_t>(i)];
}
// True for as long as a key or mouse button is held, not just in the frame it goes down.
bool Input::anyKey() {
    auto& in = Current();
    return std::any_of(in.keys_.begin(), in.keys_.end(), [](bool b) { return b; }) ||
           std::any_of(in.buttons_.begin(), in.buttons_.end(), [](bool b) { return b; });
}

float Input::GetAxis(std::string_view axisName) {
    const Axis* a = Current().FindAxis(axisName);
    return a ? a->value : 0.f;
}
float Input::GetAxisRaw(std::string_view axisName) {
    const Axis* a = Current().FindAxis(axisName);
    return a ? a->raw : 0.f;
}

Vector2 Input::mousePosition() { return Current().mousePosition_; }
bool Input::mousePresent() { return Current().mousePresent_; }
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtons && Current().buttons_[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    auto& in = Current();
    return button >= 0 && button < kMouseButtons && in.buttons_[static_cast<size_t>(button)] &&
           !in.buttonsBefore_[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    auto& in = Current();
    return button >= 0 && button < kMouseButtons && !in.buttons_[static_cast<size_t>(button)] &&
           in.buttonsBefore_[static_cast<size_t>(button)];
}

}  // namespace eng
