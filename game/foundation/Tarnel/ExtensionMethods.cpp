/*
 * Runs an action once after a delay or repeatedly at an interval, as a routine on the given
 * behaviour. The public methods check their arguments, do at once whatever needs no waiting, and
 * pass the rest through Started, which wraps the handle so the caller can stop it. An empty result
 * therefore means there is nothing to stop, not that the action failed to run.
 */
#include "game/foundation/Tarnel/ExtensionMethods.hpp"

#include "engine/core/SceneObject.hpp"

namespace Tarnel {
namespace {
// The lambdas capture nothing and take the time as a parameter, so it is copied into the coroutine
// frame; a capture would dangle once the temporary lambda is gone.
eng::Routine Wait(float seconds, bool realtime) {
    // One await per routine: clang 14 crashes splitting one with an await in each branch.
    if (realtime) return [](float s) -> eng::Routine { co_await eng::WaitRealtime(s); }(seconds);
    return [](float s) -> eng::Routine { co_await eng::WaitSeconds(s); }(seconds);
}

eng::Routine DelayRoutine(float seconds, bool realtime, ExtensionMethods::Action action) {
    co_await Wait(seconds, realtime);
    action();
}

// A negative count is never decremented, so it repeats until stopped. With 2 seconds and a count
// of 3 the action runs at 2, 4 and 6, and completion follows the third run without another wait.
eng::Routine RepeatRoutine(float seconds, int count, bool realtime, ExtensionMethods::Action action,
                           ExtensionMethods::Action completion) {
    while (true) {
        if (count == 0) {
            if (completion) completion();
            co_return;
        }
        co_await Wait(seconds, realtime);
        if (count > 0) --count;
        action();
    }
}

std::optional<DisposableCoroutine> Started(eng::Behaviour& component, eng::Routine routine) {
    eng::RoutineHandle handle = component.StartRoutine(std::move(routine));
    if (!handle) return std::nullopt;
    return DisposableCoroutine(component, handle);
}
}  // namespace

std::optional<DisposableCoroutine> ExtensionMethods::Delay(eng::Behaviour& component, float seconds, Action action,
                                                           bool ignoreTimeScale) {
    if (!action || seconds < 0 || !component.sceneObject().activeInHierarchy()) return std::nullopt;
    // The action runs inside this call, before the caller gets its result.
    if (seconds == 0) {
        action();
        return std::nullopt;
    }
    return Started(component, DelayRoutine(seconds, ignoreTimeScale, std::move(action)));
}

std::optional<DisposableCoroutine> ExtensionMethods::DoActionEveryTime(eng::Behaviour& component, float seconds,
                                                                       int count, Action action, Action completion,
                                                                       bool doOnStart, bool ignoreTimeScale) {
    if (!action || !component.sceneObject().activeInHierarchy()) return std::nullopt;
    // With zero seconds, only a positive count runs here; any other count falls to the next check
    // and starts nothing.
    if (seconds == 0 && count > 0) {
        for (int i = 0; i < count; ++i) action();
        if (completion) completion();
        return std::nullopt;
    }
    if (seconds <= 0) return std::nullopt;
    // The immediate run uses up one of the count: 3 runs at 2 seconds fall at 0, 2 and 4. An
    // endless -1 becomes -2, which is still endless.
    if (doOnStart) {
        action();
        --count;
    }
    return Started(component,
                   RepeatRoutine(seconds, count, ignoreTimeScale, std::move(action), std::move(completion)));
}

std::optional<DisposableCoroutine> ExtensionMethods::DoActionEveryTime(eng::Behaviour& component, float seconds,
                                                                       int count, Action action, bool doOnStart,
                                                                       bool ignoreTimeScale) {
    return DoActionEveryTime(component, seconds, count, std::move(action), nullptr, doOnStart, ignoreTimeScale);
}

std::optional<DisposableCoroutine> ExtensionMethods::DoActionEveryTime(eng::Behaviour& component, float seconds,
                                                                       Action action, Action completion,
                                                                       bool doOnStart, bool ignoreTimeScale) {
    return DoActionEveryTime(component, seconds, -1, std::move(action), std::move(completion), doOnStart,
                             ignoreTimeScale);
}

std::optional<DisposableCoroutine> ExtensionMethods::DoActionEveryTime(eng::Behaviour& component, float seconds,
                                                                       Action action, bool doOnStart,
                                                                       bool ignoreTimeScale) {
    return DoActionEveryTime(component, seconds, -1, std::move(action), nullptr, doOnStart, ignoreTimeScale);
}

}  // namespace Tarnel
