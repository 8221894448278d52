#pragma once
#include <functional>
#include <optional>

#include "game/foundation/Tarnel/DisposableCoroutine.hpp"

namespace Tarnel {

// Timed actions on a behaviour.
struct ExtensionMethods {
    using Action = std::function<void()>;

    // Runs `action` after `seconds` (real time when ignoreTimeScale). None for no action, a
    // negative time or an inactive object; a time of 0 runs it at once and gives none.
    static std::optional<DisposableCoroutine> Delay(eng::Behaviour& component, float seconds, Action action,
                                                    bool ignoreTimeScale = false);

    // Runs `action` every `seconds`, `count` times (-1: for ever), then `completion`; with
    // doOnStart the first run is at once.
    static std::optional<DisposableCoroutine> DoActionEveryTime(eng::Behaviour& component, float seconds, int count,
                                                                Action action, Action completion,
                                                                bool doOnStart = false, bool ignoreTimeScale = false);
    static std::optional<DisposableCoroutine> DoActionEveryTime(eng::Behaviour& component, float seconds, int count,
                                                                Action action, bool doOnStart = false,
                                                                bool ignoreTimeScale = false);
    static std::optional<DisposableCoroutine> DoActionEveryTime(eng::Behaviour& component, float seconds,
                                                                Action action, Action completion,
                                                                bool doOnStart = false, bool ignoreTimeScale = false);
    static std::optional<DisposableCoroutine> DoActionEveryTime(eng::Behaviour& component, float seconds,
                                                                Action action, bool doOnStart = false,
                                                                bool ignoreTimeScale = false);
};

}  // namespace Tarnel
