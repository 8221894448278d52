/*
 * Forwards subscribing and raising to one event, skipping removal and invocation when nobody
 * listens; disabling the asset drops its listeners.
 */
#include "game/foundation/events/SO_EventChanel.hpp"

eng::EventToken SO_EventChanel::Subscribe(std::function<void()> callback) { return _listeners.Add(std::move(callback)); }

void SO_EventChanel::Unsubscribe(eng::EventToken token) {
    if (!_listeners.Empty()) _listeners.Remove(token);
}

void SO_EventChanel::Raise() {
    if (!_listeners.Empty()) _listeners.Invoke();
}

void SO_EventChanel::OnDisable() { _listeners.Clear(); }
