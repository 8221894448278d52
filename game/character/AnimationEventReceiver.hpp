/*
 * Passes door and car moments from animation clips to whoever set the matching callback. The
 * engine supplies a function name, InvokeAnimationEvent selects the method, and that method calls
 * its callback.
 */
#pragma once
#include <string_view>

#include "engine/anim/AnimationEvent.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"

// Next to the character's animator: the enter and exit clips report their moments here.
class AnimationEventReceiver : public eng::Behaviour, public eng::AnimationEventTarget {
public:
    // Receives the event's integer parameter unchanged. An unset callback is skipped, so listeners
    // are optional.
    eng::Callback<int> OnOpenDoor;
    eng::Callback<> OnCloseDoor;
    eng::Callback<> OnEnterCarDone;
    eng::Callback<> OnExitCarDone;

    void AnimationEvent_OpenDoor(int value) {
        if (OnOpenDoor) OnOpenDoor(value);
    }
    void AnimationEvent_CloseDoor() {
        if (OnCloseDoor) OnCloseDoor();
    }
    void AnimationEvent_OnEnterCarDone() {
        if (OnEnterCarDone) OnEnterCarDone();
    }
    void AnimationEvent_OnExitCarDone() {
        if (OnExitCarDone) OnExitCarDone();
    }

    bool InvokeAnimationEvent(std::string_view functionName, const eng::AnimationEvent& event) override;
};
