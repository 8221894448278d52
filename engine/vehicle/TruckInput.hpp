#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace eng {

class PressRelay;

// What drives a truck this frame. With automaticInput on it reads the player's controls each frame
// (W/Up gas, S/Down brake and then backwards once stopped, A/D or Left/Right steer, Space handbrake,
// and the on-screen buttons); off, it keeps what other code writes.
class TruckInput : public Behaviour {
public:
    float throttle = 0;   // -1..1, negative drives backwards
    float steering = 0;   // -1..1, positive to the right
    float brakes = 0;     // 0..1
    float handbrake = 0;  // 0..1
    bool automaticInput = true;

    // The on-screen controls; any may be unset.
    Ref<PressRelay> gasButton, brakeButton, leftButton, rightButton, handbrakeButton;

    void Update() override;

    // The player's gas (+1), brake/back (-1) and steer (-1..1) into the four inputs, given the truck's
    // signed speed in km/h: pedal against the motion brakes, from a stop it drives that way.
    void ApplyPedals(float pedal, float steer, bool handbrakeHeld, float speedKmh);
};

}  // namespace eng
