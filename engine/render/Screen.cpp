#include "engine/render/Screen.hpp"

#include <algorithm>

namespace eng {
namespace {
int screenWidth = 1280;
int screenHeight = 720;
float screenDpi = 96.f;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int width, int height) {
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}
float Screen::dpi() { return screenDpi; }
void Screen::SetDpi(float dpi) { screenDpi = dpi > 0 ? dpi : 96.f; }

}  // namespace eng
