#pragma once
#include "engine/input/Touch.hpp"

// Touch queries for the cameras that turn with a finger.
class TouchUtility {
public:
    static bool Enabled() { return enabled; }
    static void SetEnabled(bool value) { enabled = value; }

    // Whether that finger is over a UI element.
    static bool TouchedUI(int fingerId);
    static int TouchCount();
    static eng::Touch GetTouch(int index);

private:
    static inline bool enabled = true;
};
