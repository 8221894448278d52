#pragma once
#include <string>

namespace eng {

struct ScreenCapture {
    // Writes the screen as a PNG file once this frame has been drawn.
    static void CaptureScreenshot(const std::string& path);
};

}  // namespace eng
