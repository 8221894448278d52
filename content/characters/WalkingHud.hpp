#pragma once
#include "engine/core/Transform.hpp"

class TPSUIController;

namespace content {

// The walking HUD: a joystick at the bottom left, a run toggle and an enter-car button at the
// bottom right, on a canvas of its own.
TPSUIController* BuildWalkingHud();

}  // namespace content
