#include "game/foundation/Tarnel/FPSCounter.hpp"

#include <cstdio>

#include "engine/core/Time.hpp"
#include "engine/debug/DebugPanel.hpp"

namespace Tarnel {

void FPSCounter::Start() {
    countdown_ = updateInterval;
    eng::DebugStyle style;
    style.bold = true;
    style.textColor = eng::Color::white;
    style.fontSize = 25;
    // Drawn by the debug overlay while this counter is active; the entry dies with it.
    eng::DebugPanel::Get().Add(
        [this, style](eng::DebugGui& gui) { gui.Label(eng::Rect(15, 80, 100, 25), Label(), style); },
        eng::Ref<eng::Behaviour>(this));
}

void FPSCounter::Update() {
    float dt = eng::Time::deltaTime();
    countdown_ -= dt;
    // A frozen frame has no rate to add.
    if (dt > 0) accumulated_ += eng::Time::timeScale() / dt;
    ++frames_;
    if (countdown_ <= 0) {
        fps_ = accumulated_ / static_cast<float>(frames_);
        countdown_ = updateInterval;
        accumulated_ = 0;
        frames_ = 0;
    }
}

std::string FPSCounter::Label() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2fFPS", fps_);
    return buf;
}

}  // namespace Tarnel
