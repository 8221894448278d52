#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"

namespace eng {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

// A clip of a one-dimensional blend, placed at a value of the blend parameter.
struct BlendTreeChild {
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0;
};

// A state plays one clip, or blends clips by a float parameter (children sorted by threshold).
struct AnimatorState {
    std::string name;
    int nameHash = 0;
    std::shared_ptr<AnimationClip> clip;
    std::string blendParameter;
    std::vector<BlendTreeChild> children;
    float speed = 1;
    std::string speedParameter;  // multiplies the speed when set
    bool isBlendTree() const { return !children.empty(); }
};

inline constexpr int kAnyState = -1;

struct AnimatorStateTransition {
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;    // normalised time of the source state
    float duration = 0.25f;  // cross-fade, seconds
    bool canTransitionToSelf = false;

    AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
    AnimatorStateTransition& ExitTime(float t) {
        hasExitTime = true;
        exitTime = t;
        return *this;
    }
    AnimatorStateTransition& Duration(float seconds) {
        duration = seconds;
        return *this;
    }
};

// The state machine asset an animator runs: parameters, states and transitions. The first state
// added is the default one unless defaultState is set.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;
    int defaultState = 0;

    void AddParameter(std::string name, AnimatorControllerParameterType type, float defaultValue = 0);
    AnimatorState& AddState(std::string name, std::shared_ptr<AnimationClip> clip);
    AnimatorState& AddBlendState(std::string name, std::string parameter, std::vector<BlendTreeChild> children);
    // From a state by name, or from any state with AddAnyStateTransition. Unknown names log and
    // give a transition that never fires.
    AnimatorStateTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorStateTransition& AddAnyStateTransition(std::string_view to);

    int FindState(int nameHash) const;
    int FindState(std::string_view name) const;
    int FindParameter(int nameHash) const;
    // Every clip the states use, each once.
    std::vector<AnimationClip*> Clips() const;
};

}  // namespace eng
