/*
 * Provides two holders for handlers: Event, a list whose entries are known by token, and Callback,
 * a single replaceable function. Both consult CloneContext in their copy constructors, so a copy
 * constructed while a context is set starts empty. Copy assignment makes no such check. Neither
 * type locks.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/CloneContext.hpp"

namespace eng {

using EventToken = uint64_t;

// Multicast event. Dispatch works on a snapshot, so handlers may add or remove handlers meanwhile.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // When cloning, next_ stays at 1 too, so a token from the original has no meaning in the
    // clone.
    Event(const Event& other) {
        if (!CloneContext::Current()) handlers_ = other.handlers_, next_ = other.next_;
    }
    Event& operator=(const Event& other) = default;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    EventToken Add(Handler handler) {
        // Neither Remove nor Clear winds next_ back, so an old token can't match a handler added
        // later.
        EventToken token = next_++;
        handlers_.emplace_back(token, std::move(handler));
        return token;
    }
    // Returns false for an unknown token, as on a second removal.
    bool Remove(EventToken token) {
        return std::erase_if(handlers_, [token](auto& h) { return h.first == token; }) > 0;
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }
    bool Empty() const { return handlers_.empty(); }

    void Invoke(Args... args) const {
        // Iterating the copy keeps the loop valid when handlers_ changes. A handler added during
        // dispatch first runs at the next Invoke, and one removed during dispatch still runs if
        // its turn hasn't come.
        auto snapshot = handlers_;
        for (auto& [token, handler] : snapshot)
            if (handler) handler(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    std::vector<std::pair<EventToken, Handler>> handlers_;
    EventToken next_ = 1;
};

// A single callback field (the `On...` members). Comes out empty in a cloned component.
template <class... Args>
class Callback {
public:
    using Function = std::function<void(Args...)>;

    Callback() = default;
    Callback(std::nullptr_t) {}
    // Without the is_same check, a non-const Callback would match this template better than the
    // copy constructor and slip past the clone check.
    template <class F, class = std::enable_if_t<std::is_constructible_v<Function, F> &&
                                                !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F&& f) : fn_(std::forward<F>(f)) {}
    Callback(const Callback& other) {
        if (!CloneContext::Current()) fn_ = other.fn_;
    }
    Callback& operator=(const Callback& other) = default;
    Callback(Callback&&) noexcept = default;
    Callback& operator=(Callback&&) noexcept = default;
    Callback& operator=(std::nullptr_t) {
        fn_ = nullptr;
        return *this;
    }
    template <class F, class = std::enable_if_t<std::is_constructible_v<Function, F> &&
                                                !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback& operator=(F&& f) {
        fn_ = std::forward<F>(f);
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void Invoke(Args... args) const {
        if (fn_) fn_(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }
    // Moves the function out, leaving the field empty.
    Function Take() { return std::exchange(fn_, nullptr); }
    const Function& Get() const { return fn_; }

private:
    Function fn_;
};

}  // namespace eng
