#pragma once
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Subsystem.hpp"

namespace eng {

class Animator;

// Evaluates every enabled animator once a frame in FramePhase::Animation (after Update, the
// routines and the tweens, before LateUpdate), in the order they were enabled; their events run there.
class AnimationSystem : public Subsystem {
public:
    static AnimationSystem& Current();
    static AnimationSystem* Find();

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Run(FramePhase phase) override;

private:
    std::vector<Animator*> animators_;
    std::vector<Ref<Animator>> snapshot_;
};

}  // namespace eng
