/*
 * Maps animation event names from the clips to the receiver's methods; the match is exact.
 */
#include "game/character/AnimationEventReceiver.hpp"

bool AnimationEventReceiver::InvokeAnimationEvent(std::string_view functionName, const eng::AnimationEvent& event) {
    if (functionName == "AnimationEvent_OpenDoor") AnimationEvent_OpenDoor(event.intParameter);
    else if (functionName == "AnimationEvent_CloseDoor") AnimationEvent_CloseDoor();
    else if (functionName == "AnimationEvent_OnEnterCarDone") AnimationEvent_OnEnterCarDone();
    else if (functionName == "AnimationEvent_OnExitCarDone") AnimationEvent_OnExitCarDone();
    else return false;
    // Means the name was recognised, even if no callback was set to act on it.
    return true;
}
