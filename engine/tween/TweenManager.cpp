/*
 * Advances a shared list of tweens by the frame's time step. Add appends to the list, and Run
 * walks a copy of it, then drops the killed and nested ones. phaseFrame_ lets Add tell whether
 * this frame's pass has already begun.
 */
#include "engine/tween/TweenManager.hpp"

#include "engine/core/Runtime.hpp"

namespace eng {

TweenManager& TweenManager::Current() { return Runtime::Current().GetSubsystem<TweenManager>(); }

void TweenManager::Add(const std::shared_ptr<tweening::Core>& core) {
    Runtime& rt = Runtime::Current();
    // Before the pass, a mark makes Run pass over the new tween; later in the frame the snapshot
    // already lacks it.
    if (rt.inFrame() && phaseFrame_ != rt.frameCount()) core->skipFrame = rt.frameCount();
    tweens_.push_back(core);
}

void TweenManager::Run(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    Runtime& rt = Runtime::Current();
    int frame = rt.frameCount();
    phaseFrame_ = frame;
    double scaled = rt.deltaTime(), unscaled = rt.unscaledDeltaTime();
    // The copy lets Add grow tweens_ while a tween is advancing.
    auto snapshot = tweens_;
    for (auto& core : snapshot) {
        // A completed tween kept alive (no auto-kill) waits for a restart.
        if (core->killed || core->nested || core->complete || core->skipFrame == frame || !core->playing) continue;
        if (core->target.key && !core->target.Alive()) {
            core->Kill(false);
            continue;
        }
        double dt = core->ignoreTimeScale || ignoreTimeScale ? unscaled : scaled;
        core->Advance(dt * core->timeScale);
    }
    std::erase_if(tweens_, [](const auto& c) { return c->killed || c->nested; });
}

}  // namespace eng
