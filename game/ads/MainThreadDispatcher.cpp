/*
 * Lets code on other threads hand work to the engine's update loop. Posts enter a static queue
 * sorted by due time, and Update runs those that are due, then counts down a separate slot that
 * holds a single replaceable action. One lock guards both, and since they are static, posts made
 * before the object exists wait for its first Update. The object must be created on the engine's
 * thread, because Awake records the current thread as the main one.
 */
#include "game/ads/MainThreadDispatcher.hpp"

#include <exception>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "sdk/crash/CrashReporter.hpp"

namespace Mediora {

std::recursive_mutex MainThreadDispatcher::_lock;
std::deque<MainThreadDispatcher::Entry> MainThreadDispatcher::_queue;
MainThreadDispatcher* MainThreadDispatcher::_instance = nullptr;
bool MainThreadDispatcher::_initialization = false;
MainThreadAction MainThreadDispatcher::_singletonCallback;
float MainThreadDispatcher::_singletonTimeCountdown = -1;
bool MainThreadDispatcher::_singletonPending = false;
std::atomic<std::thread::id> MainThreadDispatcher::_mainThread{};

void MainThreadDispatcher::Initialization() {
    if (_instance) return;
    auto* object = eng::SceneObject::Create("MainThreadDispatcher");
    eng::DontDestroyOnLoad(object);
    object->AddComponent<MainThreadDispatcher>();
}

double MainThreadDispatcher::Now() {
    auto* rt = eng::Runtime::CurrentOrNull();
    return rt ? rt->realtimeSinceStartup() : 0.0;
}

// Returns the due time, or 0 when the action is empty. Passing over equal times keeps posting
// order: at time 6 a delay of 2 is due at 8 and goes behind an entry already due at 8.
float MainThreadDispatcher::RunOnMainThread(MainThreadAction action, float timeDelay) {
    if (!action) return 0;
    double due = Now() + timeDelay;
    std::lock_guard lock(_lock);
    auto it = _queue.begin();
    while (it != _queue.end() && it->due <= due) ++it;
    _queue.insert(it, Entry{due, std::move(action)});
    return static_cast<float>(due);
}

// A due time of 0 puts the action behind earlier immediate posts but ahead of later-due ones: with
// 0, 0 and 7.5 queued it becomes third.
void MainThreadDispatcher::RunOnMainThread(MainThreadAction action) {
    if (!action) return;
    std::lock_guard lock(_lock);
    auto it = _queue.begin();
    while (it != _queue.end() && it->due <= 0) ++it;
    _queue.insert(it, Entry{0, std::move(action)});
}

// The routine is created only when the queued entry runs, so its code starts on the main thread.
// If the dispatcher is gone by then, it is dropped.
void MainThreadDispatcher::RunOnMainThread(std::function<eng::Routine()> enumerator) {
    if (!enumerator) return;
    RunOnMainThread(MainThreadAction("StartRoutine", [enumerator = std::move(enumerator)] {
        if (_instance) _instance->StartRoutine(enumerator());
    }));
}

// A new call replaces the waiting action, which then never runs; an empty action therefore cancels
// it. With time 0.5 and frames of 0.2 the action runs in the third Update.
void MainThreadDispatcher::SingletonExecuteOnMainThread(MainThreadAction action, float time) {
    std::lock_guard lock(_lock);
    _singletonCallback = std::move(action);
    _singletonTimeCountdown = time;
    _singletonPending = true;
}

void MainThreadDispatcher::Debug(std::string_view content) {
    eng::Log("<color=red>MainThread:</color> " + std::string(content));
}

// False until the first Awake, since a default id matches no running thread.
bool MainThreadDispatcher::IsMainThread() { return _mainThread.load() == std::this_thread::get_id(); }

void MainThreadDispatcher::DropPending() {
    std::lock_guard lock(_lock);
    _queue.clear();
    _singletonCallback = {};
    _singletonTimeCountdown = -1;
    _singletonPending = false;
}

// Leaves out the single slot, so 0 does not mean that nothing is waiting.
size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(_lock);
    return _queue.size();
}

void MainThreadDispatcher::Awake() {
    // The first instance stays. A later one returns before touching the shared state and takes its
    // whole object with it.
    if (_instance && _instance != this) {
        eng::LogWarning("A second MainThreadDispatcher removes itself");
        eng::Destroy(&sceneObject());
        return;
    }
    eng::DontDestroyOnLoad(&sceneObject());
    _instance = this;
    _initialization = true;
    _mainThread = std::this_thread::get_id();
}

void MainThreadDispatcher::OnDestroy() {
    // A removed duplicate must not clear the state of the live instance. Queued entries are kept
    // for a later one.
    if (_instance != this) return;
    _instance = nullptr;
    _initialization = false;
}

// Catching here lets the rest of the queue run after one action throws; the name tells the report
// which action it was.
void MainThreadDispatcher::Run(MainThreadAction& entry) {
    try {
        entry.action();
    } catch (const std::exception& e) {
        sdk::crash::CrashReporter::Current()->LogException("MDR: " + entry.name + "  Exception: " + e.what());
    } catch (...) {
        sdk::crash::CrashReporter::Current()->LogException("MDR: " + entry.name + "  Exception: unknown");
    }
}

void MainThreadDispatcher::Update() {
    // Entries are taken out one at a time and run without the lock, so a post from another thread never
    // waits for a running action, and what an action posts joins the queue at its place: an immediate
    // post runs right after it in this pass.
    double now = Now();
    // The time is read once, so an action that reposts itself with a delay waits for a later
    // Update. Sorting means the first entry not yet due ends the pass.
    for (;;) {
        MainThreadAction next;
        {
            std::lock_guard lock(_lock);
            if (_queue.empty() || _queue.front().due > now) break;
            next = std::move(_queue.front().action);
            _queue.pop_front();
        }
        Run(next);
    }

    MainThreadAction single;
    {
        std::lock_guard lock(_lock);
        if (!_singletonPending) return;
        if (_singletonTimeCountdown > 0) _singletonTimeCountdown -= eng::Time::unscaledDeltaTime();
        if (_singletonTimeCountdown > 0) return;
        // The slot is emptied before the action runs, so the action can fill it again without its
        // new post being wiped.
        _singletonTimeCountdown = -1;
        _singletonPending = false;
        single = std::move(_singletonCallback);
        _singletonCallback = {};
    }
    if (!single) return;
    try {
        single.action();
    } catch (const std::exception& e) {
        sdk::crash::CrashReporter::Current()->LogException(e.what());
    } catch (...) {
        sdk::crash::CrashReporter::Current()->LogException("unknown exception");
    }
}

}  // namespace Mediora
