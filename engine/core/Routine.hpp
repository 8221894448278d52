/*
 * Defines the coroutine type for timed routines and the objects they can await. A Routine owns its
 * coroutine frame until Release hands it to the scheduler. Awaiting a Routine runs it as a child
 * within the same scheduler entry, while awaiting a RoutineHandle waits for a separately started
 * one. The timed and conditional waits all suspend through `detail::Park`, which stores what the
 * scheduler tests later.
 */
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class Behaviour;
struct RoutineEntry;

// A timed routine: a C++20 coroutine started on a behaviour, or awaited by another routine.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        // Suspending at the end keeps the frame alive, so `done()` can be asked and the owner can
        // destroy it. Otherwise the frame would free itself and leave the handle dangling.
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        // Set when a parent awaits this routine; empty for one started directly.
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        // Nothing in the body runs until the scheduler resumes it or a parent awaits it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // The caller takes over destroying the frame; the scheduler does that in Finish.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it to its end inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    // Returning the child's handle switches to it directly, without nesting a resume call. If the
    // child then waits, Park records the child as the leaf, and the parent goes on only when the
    // child ends.
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; awaiting it waits until that routine has ended.
struct RoutineHandle {
    // Zero means no routine, which is what Start returns when it refuses one.
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool IsRunning() const;
    // An empty handle or an ended routine does not suspend the caller at all.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

enum class WaitKind { None, NextFrame, Seconds, Realtime, FixedStep, EndOfFrame, Until, While };

namespace detail {
// Parks the running routine's current coroutine with a wait condition.
void Park(std::coroutine_handle<> h, WaitKind kind, double until, std::function<bool()> predicate);
double ScaledNow();
double RealNow();
}  // namespace detail

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        // The deadline is fixed at suspension: 2.5 seconds awaited at time 10 gives 12.5, and the
        // first frame pass at or after that resumes the routine.
        detail::Park(h, WaitKind::Seconds, detail::ScaledNow() + seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    float seconds;
    explicit WaitRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        // Measured against real time since startup instead of `time()`.
        detail::Park(h, WaitKind::Realtime, detail::RealNow() + seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::Park(h, WaitKind::NextFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};

struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::Park(h, WaitKind::FixedStep, 0, nullptr); }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { detail::Park(h, WaitKind::EndOfFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    // If the condition already holds, the routine goes on without losing a frame. The predicate is
    // called here unconditionally, so it must not be empty.
    bool await_ready() const { return predicate(); }
    // Park gets a copy of the predicate, which is then tested once per frame pass; whatever it
    // captures by reference must outlive the wait.
    void await_suspend(std::coroutine_handle<> h) const { detail::Park(h, WaitKind::Until, 0, predicate); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    // The reverse of WaitUntil: suspends only while the predicate is true, and needs a non-empty
    // one as well.
    bool await_ready() const { return !predicate(); }
    void await_suspend(std::coroutine_handle<> h) const { detail::Park(h, WaitKind::While, 0, predicate); }
    void await_resume() const noexcept {}
};

}  // namespace eng
