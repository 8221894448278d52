/*
 * Builds and searches the data an animator runs: parameters, states and the transitions between
 * them. Names are hashed as entries are added, and transitions store state indices, so states must
 * be added before the transitions that name them and must not be reordered afterwards. The Add
 * methods that return a reference point into a vector, so finish configuring an entry before
 * adding another of its kind.
 */
#include "engine/anim/AnimatorController.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"

namespace eng {

void AnimatorController::AddParameter(std::string paramName, AnimatorControllerParameterType type, float defaultValue) {
    AnimatorControllerParameter p;
    p.nameHash = Animator::StringToHash(paramName);
    p.name = std::move(paramName);
    p.type = type;
    // One number sets all three defaults, and the type decides which is used: 2.7 becomes 2.7, 2
    // and true.
    p.defaultFloat = defaultValue;
    p.defaultInt = static_cast<int>(defaultValue);
    p.defaultBool = defaultValue != 0;
    parameters.push_back(std::move(p));
}

AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip) {
    AnimatorState s;
    s.nameHash = Animator::StringToHash(stateName);
    s.name = std::move(stateName);
    s.clip = std::move(clip);
    states.push_back(std::move(s));
    return states.back();
}

AnimatorState& AnimatorController::AddBlendState(std::string stateName, std::string parameter,
                                                 std::vector<BlendTreeChild> children) {
    // The weight search in Animator needs ascending thresholds. The stable sort keeps children
    // with equal thresholds in the order given.
    std::stable_sort(children.begin(), children.end(),
                     [](const BlendTreeChild& a, const BlendTreeChild& b) { return a.threshold < b.threshold; });
    AnimatorState& s = AddState(std::move(stateName), nullptr);
    s.blendParameter = std::move(parameter);
    s.children = std::move(children);
    return s;
}

AnimatorStateTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    AnimatorStateTransition t;
    t.from = FindState(from);
    t.to = FindState(to);
    if (t.from < 0 || t.to < 0) {
        LogWarning("Animator controller \"" + name + "\": no state for the transition " + std::string(from) +
                   " -> " + std::string(to));
        // A failed lookup gives -1, which equals kAnyState, so an unknown source would otherwise
        // match every state. With -2 the animator skips the entry, yet the caller can still chain
        // settings on it.
        t.from = t.to = -2;
    }
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    AnimatorStateTransition t;
    t.from = kAnyState;
    t.to = FindState(to);
    if (t.to < 0) {
        LogWarning("Animator controller \"" + name + "\": no state \"" + std::string(to) + "\" for a transition");
        // The entry is kept, not dropped, because a reference to it has to be returned.
        t.from = t.to = -2;
    }
    transitions.push_back(std::move(t));
    return transitions.back();
}

// Returns the first match, so a second state of the same name cannot be reached by name. -1 means
// not found.
int AnimatorController::FindState(int nameHash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view stateName) const {
    return FindState(Animator::StringToHash(stateName));
}

int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// The pointers are borrowed from the states' shared_ptrs and last only as long as those do. Order
// is that of first use, blend children included, and empty clips are left out.
std::vector<AnimationClip*> AnimatorController::Clips() const {
    std::vector<AnimationClip*> out;
    auto add = [&](AnimationClip* c) {
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    for (auto& s : states) {
        add(s.clip.get());
        for (auto& c : s.children) add(c.clip.get());
    }
    return out;
}

}  // namespace eng
