#pragma once

namespace content {

// "WalkTest": ground, ramps and ledges, one character walked with the on-screen joystick or
// W/A/S/D (left Shift runs), the orbit camera turned by a drag, and the other three dancing.
// Off a ledge the walker becomes its ragdoll; F throws it out as from a fast car.
void RegisterWalkTestScene();

}  // namespace content
