/*
 * Keeps the screen's size and density in a subsystem of the current runtime; without a runtime the
 * getters answer 1920 by 1080 at 96 dpi and the setters do nothing.
 */
#include "engine/render/Screen.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"

namespace eng {
namespace {
// Per runtime, so a test's size never leaks into the next one.
struct ScreenState : Subsystem {
    int width = 1920;
    int height = 1080;
    float dpi = 96.f;
};
ScreenState* State() {
    auto* rt = Runtime::CurrentOrNull();
    return rt ? &rt->GetSubsystem<ScreenState>() : nullptr;
}
}  // namespace

int Screen::width() { return State() ? State()->width : 1920; }
int Screen::height() { return State() ? State()->height : 1080; }
void Screen::SetSize(int width, int height) {
    if (auto* s = State()) {
        // Each side is at least one pixel, so SetSize(0, -5) stores 1 by 1.
        s->width = std::max(1, width);
        s->height = std::max(1, height);
    }
}
float Screen::dpi() { return State() ? State()->dpi : 96.f; }
void Screen::SetDpi(float dpi) {
    if (auto* s = State()) s->dpi = dpi > 0 ? dpi : 96.f;
}

}  // namespace eng
