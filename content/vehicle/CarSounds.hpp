#pragma once

namespace content {

// Synthesises the car's clips (engine loops, start, gear shift, crash, wind, brake squeal, reverse
// beep, turbo hiss, exhaust pop, explosion), registers them by name and puts them in the vehicle
// settings where those are empty.
void InstallCarSounds();

}  // namespace content
