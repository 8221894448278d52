#pragma once
#include <memory>
#include <vector>

#include "engine/core/Subsystem.hpp"
#include "engine/tween/Tween.hpp"

namespace eng {

// Runs every live tween once per frame in FramePhase::Tweens (after Update and the routines), in the
// order they were made. A tween made during a frame before that phase starts moving in the next one.
class TweenManager : public Subsystem {
public:
    static TweenManager& Current();

    void Add(const std::shared_ptr<tweening::Core>& core);
    const std::vector<std::shared_ptr<tweening::Core>>& tweens() const { return tweens_; }
    void Run(FramePhase phase) override;

    bool ignoreTimeScale = false;

private:
    std::vector<std::shared_ptr<tweening::Core>> tweens_;
    int phaseFrame_ = -1;
};

}  // namespace eng
