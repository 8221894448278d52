#pragma once
#include <functional>

#include "engine/core/Event.hpp"
#include "game/foundation/events/SO_Base.hpp"

// An asset holding one parameterless event: raised by one object, heard by others.
class SO_EventChanel : public SO_Base {
public:
    ~SO_EventChanel() override { OnDisable(); }

    // The token removes the callback again.
    eng::EventToken Subscribe(std::function<void()> callback);
    void Unsubscribe(eng::EventToken token);
    void Raise();
    // The asset is unloaded: nobody listens any more.
    void OnDisable();

private:
    eng::Event<> _listeners;
};
