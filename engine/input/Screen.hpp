#pragma once

namespace eng {

// The screen (or window) size in pixels, as the backend last reported it to the input module.
struct Screen {
    static int width();
    static int height();
};

}  // namespace eng
