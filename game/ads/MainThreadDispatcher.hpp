#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "game/ads/MedioraAction.hpp"

namespace Mediora {

// An action with the name crash reports give it.
struct MainThreadAction {
    std::string name = "Action";
    Action action;

    MainThreadAction() = default;
    template <class F, class = std::enable_if_t<std::is_constructible_v<Action, F> &&
                                                !std::is_same_v<std::decay_t<F>, MainThreadAction>>>
    MainThreadAction(F&& f) : action(std::forward<F>(f)) {}
    template <class F>
    MainThreadAction(std::string actionName, F&& f) : name(std::move(actionName)), action(std::forward<F>(f)) {}
    explicit operator bool() const { return static_cast<bool>(action); }
};

// Runs actions posted from any thread on the main thread, once per frame, in order of due time
// (real seconds since start). Posts made before the dispatcher exists, or after it is gone, wait in the
// queue until one exists; nothing posted ever runs on the posting thread.
class MainThreadDispatcher : public eng::Behaviour {
public:
    // Creates the "MainThreadDispatcher" object, kept across scene loads; once per runtime.
    static void Initialization();

    // Posts `action` to run `timeDelay` real seconds from now; returns its due time (0 when nothing was
    // posted).
    static float RunOnMainThread(MainThreadAction action, float timeDelay);
    // Posts `action` for the next drain, ahead of every delayed entry.
    static void RunOnMainThread(MainThreadAction action);
    // Posts the start of a timed routine on the dispatcher's object.
    static void RunOnMainThread(std::function<eng::Routine()> enumerator);
    // The one replaceable delayed action, due after `time` seconds of unscaled frame time; a later call
    // replaces it. A time of 0 or less runs on the next drain. Main thread only.
    static void SingletonExecuteOnMainThread(MainThreadAction action, float time);
    static void Debug(std::string_view content);

    static MainThreadDispatcher* instance() { return _instance; }
    static bool initialized() { return _initialization; }
    // Whether the caller runs on the thread that drains the queue.
    static bool IsMainThread();
    // Drops every pending entry and the replaceable action (a fresh runtime, as in tests).
    static void DropPending();
    static size_t PendingCount();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Entry {
        double due;
        MainThreadAction action;
    };
    static void Run(MainThreadAction& action);
    static double Now();

    static std::recursive_mutex _lock;
    static std::deque<Entry> _queue;
    static MainThreadDispatcher* _instance;
    static bool _initialization;
    static MainThreadAction _singletonCallback;
    static float _singletonTimeCountdown;
    static bool _singletonPending;
    static std::atomic<std::thread::id> _mainThread;
};

}  // namespace Mediora
