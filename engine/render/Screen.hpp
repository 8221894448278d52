#pragma once

namespace eng {

// Size of the screen's drawable area in pixels. The window backend sets it every frame; headless
// runs keep the default.
struct Screen {
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static float dpi();
    static void SetDpi(float dpi);
};

}  // namespace eng
