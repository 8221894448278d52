#pragma once
#include "engine/core/Behaviour.hpp"

// The first-session hints over the track scene. Until the hint overlay exists, each hint only logs
// that it would show, and when.
class UITutorialController : public eng::Behaviour {
public:
    void StartTutorial_SelectCharacter(float delay);
    void StartTutorial_EnterCar(float delay);
    void StartTutorial_CarControl(float delay);
};
