/*
 * Keeps a list of animators and, in the Animation phase, advances each active one by the frame's
 * time step. Add ignores an animator already listed, so none is evaluated twice in one pass. The
 * list holds plain pointers, so an animator must be removed before it is destroyed.
 */
#include "engine/anim/AnimationSystem.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {

AnimationSystem& AnimationSystem::Current() { return Runtime::Current().GetSubsystem<AnimationSystem>(); }

AnimationSystem* AnimationSystem::Find() {
    auto* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindSubsystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) { std::erase(animators_, animator); }

void AnimationSystem::Run(FramePhase phase) {
    if (phase != FramePhase::Animation) return;
    Runtime& rt = Runtime::Current();
    auto scaled = static_cast<float>(rt.deltaTime()), unscaled = static_cast<float>(rt.unscaledDeltaTime());
    // Events may enable, disable or destroy animators: walk a snapshot of handles.
    snapshot_.assign(animators_.begin(), animators_.end());
    for (auto& ref : snapshot_) {
        Animator* a = ref.Get();
        // An earlier animator's event may have destroyed or disabled this one; any added meanwhile
        // wait for the next pass.
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    snapshot_.clear();
}

}  // namespace eng
