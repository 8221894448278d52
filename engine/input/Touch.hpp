#pragma once
#include "engine/math/Types.hpp"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are screen pixels, origin at the bottom left, y up.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 rawPosition{0, 0};     // where the finger went down
    Vector2 deltaPosition{0, 0};   // since the previous frame
    float deltaTime = 0;           // since the previous change of this touch
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

}  // namespace eng
