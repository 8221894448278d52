#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/Types.hpp"

// The walker's input, written by the walking HUD every frame.
class TPSInput : public eng::Behaviour {
public:
    eng::Vector2 move{0, 0};  // x right, y forward, each in -1..1
    eng::Vector2 look{0, 0};
    float lookSensitivity = 1;
    bool jump = false;
    int mouseInputCount = 0;
    eng::Vector2 previousTouchPosition{0, 0};
    bool parachute = false;
    bool sprint = false;
    bool analogMovement = false;

    // The desktop mapping: W/S and A/D add to the axes (W also takes the run from left Shift), Space
    // jumps, F opens the parachute. The device build never calls it; desktop test scenes do.
    void KeyboardInput();
};
