#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/HumanBodyBones.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace eng {

struct AnimatorStateInfo {
    int nameHash = 0;
    float normalizedTime = 0;  // whole loops count up
    float length = 0;          // seconds
    bool loop = false;
    bool IsName(std::string_view name) const;
};

struct AnimatorTransitionInfo {
    int nextStateHash = 0;
    float normalizedTime = 0;  // 0 at the start of the cross-fade, 1 at its end
    float duration = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// What an animator is set to; copies take all of it. The bone map is read and written through the
// animator's methods.
struct AnimatorSettings {
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    bool operator==(const AnimatorSettings&) const = default;

protected:
    std::array<Ref<Transform>, kHumanBoneCount> humanBones_{};
};

// Runs an animator controller on a skeleton: parameters by id, states and cross-fades, clip
// events and field curves. The animation system evaluates every enabled animator once a frame
// after Update and the tweens, before LateUpdate. Disabling it freezes the pose and keeps the state.
class Animator : public Behaviour, public AnimatorSettings {
public:
    Animator() = default;
    // Takes the settings; play state starts fresh in the copy.
    Animator(const Animator& other);

    static int StringToHash(std::string_view name);

    const AnimatorSettings& settings() const { return *this; }
    AnimatorSettings& settings() { return *this; }

    // Humanoid skeleton: which transform is which bone.
    void SetHumanBone(HumanBodyBones bone, Transform* transform);
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    bool isHuman() const;

    // Parameters by id (StringToHash of the name) or by name. An unknown one logs once and reads as 0.
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    int GetInteger(int id) const;
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

    // Jumps to a state (no cross-fade); an unknown name logs and changes nothing.
    void Play(std::string_view stateName, float normalizedTime = 0);
    void Play(int stateHash, float normalizedTime = 0);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds);
    bool HasState(int stateHash) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    AnimatorStateInfo GetNextAnimatorStateInfo() const;
    bool IsInTransition() const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo() const;

    // Forgets the bound transforms and fields and takes the current pose as the rest pose again.
    void Rebind();
    // Advances by dt seconds, poses the bones and fields, then calls the events crossed.
    void Evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playback;
    struct PlaybackHolder {
        PlaybackHolder();
        PlaybackHolder(const PlaybackHolder&);
        ~PlaybackHolder();
        PlaybackHolder& operator=(const PlaybackHolder&) = delete;
        std::unique_ptr<Playback> p;
    };
    struct StatePlay;

    Playback& play() const { return *playback_.p; }
    bool EnsureParameters() const;
    void EnsureBindings();
    int ParameterIndex(int id, AnimatorControllerParameterType type) const;
    void Advance(StatePlay& s, float dt, bool collect);
    float StateLength(const StatePlay& s) const;
    float StateSpeed(const AnimatorState& state) const;
    void CheckTransitions();
    bool Holds(const AnimatorStateTransition& t, size_t index) const;
    void StartTransition(int to, float duration);
    void Sample(const StatePlay& s, float weight);
    void SampleClip(const AnimationClip& clip, float time, float weight);
    void BlendWeights(const AnimatorState& state, std::vector<float>& out) const;
    void Apply();
    void Dispatch();

    mutable PlaybackHolder playback_;
};

}  // namespace eng
