#include "game/foundation/Tarnel/FPSCounter.hpp"

#include <cstdio>

#include "engine/core/Time.hpp"

namespace Tarnel {

void FPSCounter::Start() { countdown_ = updateInterval; }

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
