/*
 * Steps a state machine of clips and writes the blended result to transforms and component fields.
 * Evaluate drives one frame: it readies parameters and bindings, advances the playing states,
 * looks for a transition, samples clips into weighted sums, applies them and last of all calls
 * event receivers. Parameter values, play positions, bindings and sums live in one Playback, which
 * is set up for one controller and reset when a different one is seen. Parameter access and Play
 * run the same setup first, so they also work before the first frame. States and parameters are
 * matched by the hash of their names.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

namespace eng {

namespace {
// Holds a slot for each kind of value; the parameter's type in the controller decides which one
// counts. Bool and trigger parameters share b.
struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;
};
}  // namespace

// Play position in one state, where state indexes the controller's states and -1 means nothing has
// started. Time is a fraction of the state's length and is not wrapped, so 2.25 is a quarter into
// the third loop.
struct Animator::StatePlay {
    int state = -1;
    float normalizedTime = 0;
    bool fresh = true;  // events at the start time still fire
};

struct Animator::Playback {
    // Two separate keys: paramsFor marks whose parameters are loaded, boundTo whose clips are
    // bound. Rebind can then drop the bindings without losing parameter values or the playing
    // state.
    const AnimatorController* paramsFor = nullptr;
    const AnimatorController* boundTo = nullptr;
    std::vector<ParamValue> values;
    // Condition names resolved once to parameter indices, so Holds need not hash strings every
    // frame. Both levels run parallel to the controller's transitions and their conditions.
    std::vector<std::vector<int>> conditionParams;  // per transition, per condition

    // One entry per distinct transform, shared by every track that moves it. The flags record
    // whether a clip animates that channel; Apply leaves an unflagged channel alone, so other code
    // can drive it.
    struct Binding {
        Ref<Transform> target;
        Vector3 restPosition{0.f};
        Quaternion restRotation{1, 0, 0, 0};
        bool position = false, rotation = false;
    };
    struct Field {
        Ref<Component> owner;
        // Points into the owner component, so it may be used only after owner has been checked.
        float* value = nullptr;
        float rest = 0;
    };
    // Maps a clip's tracks and curves, by position, to entries in bindings and fields. Missing
    // targets keep their -1 slot, otherwise later tracks would shift onto the wrong target.
    struct ClipBinding {
        const AnimationClip* clip = nullptr;
        std::vector<int> transforms;  // binding per track, -1 when the path is missing
        std::vector<int> fields;
    };
    std::vector<Binding> bindings;
    std::vector<Field> fields;
    std::vector<ClipBinding> clips;

    StatePlay current, next;
    bool inTransition = false;
    float transitionElapsed = 0, transitionDuration = 0;

    // Weighted sums and their total weights, parallel to bindings and fields. They must be zero
    // when sampling starts; EnsureBindings sizes them and Apply clears them after use.
    std::vector<Vector3> posAcc;
    std::vector<Quaternion> rotAcc;
    std::vector<float> posW, rotW, fieldAcc, fieldW;
    std::vector<float> blend;
    std::vector<AnimationEvent> pending;
    std::unordered_set<int> warnedParams;
    std::unordered_set<std::string> warnedEvents;
    bool registered = false;
};

Animator::PlaybackHolder::PlaybackHolder() : p(std::make_unique<Playback>()) {}
// Ignores its source on purpose: a copy must not share or inherit play state, bindings to the
// other object's transforms or its registered flag.
Animator::PlaybackHolder::PlaybackHolder(const PlaybackHolder&) : p(std::make_unique<Playback>()) {}
Animator::PlaybackHolder::~PlaybackHolder() = default;

// playback_ is left out of the initialiser list, so the copy gets an empty Playback and loads its
// parameters on first use.
Animator::Animator(const Animator& other)
    : Behaviour(other), AnimatorSettings(other) {}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs, so ids may be computed once into statics.
    uint32_t h = 2166136261u;
    // Bytes are read as unsigned so that non-ASCII names hash alike whether or not char is signed.
    // The result can be negative: "a" gives -468965076, so a negative id is not an error marker.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const { return nameHash == Animator::StringToHash(name); }

// --- humanoid ---

void Animator::SetHumanBone(HumanBodyBones bone, Transform* t) {
    int i = static_cast<int>(bone);
    // Out-of-range values, such as a count used as a bone, are ignored here and give null in
    // GetBoneTransform.
    if (i < 0 || i >= kHumanBoneCount) return;
    humanBones_[static_cast<size_t>(i)] = Ref<Transform>(t);
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount) return nullptr;
    return humanBones_[static_cast<size_t>(i)].Get();
}

// Slot 0 alone decides; filling other bones does not make the animator human.
bool Animator::isHuman() const { return humanBones_[0].Get() != nullptr; }

// --- parameters ---

bool Animator::EnsureParameters() const {
    Playback& p = play();
    const AnimatorController* c = controller.get();
    if (!c) return false;
    // Compared by address, so parameters and transitions should be complete before first use: ones
    // added later to the same controller get no value or index here.
    if (p.paramsFor == c) return true;
    p.paramsFor = c;
    p.values.assign(c->parameters.size(), {});
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        const auto& def = c->parameters[i];
        // A trigger starts unset whatever its default says, otherwise it could fire a transition
        // on the first frame.
        p.values[i] = {def.defaultFloat, def.defaultInt, def.type == AnimatorControllerParameterType::Trigger ? false : def.defaultBool};
    }
    p.conditionParams.clear();
    for (const auto& t : c->transitions) {
        std::vector<int> ids;
        for (const auto& cond : t.conditions) ids.push_back(c->FindParameter(StringToHash(cond.parameter)));
        p.conditionParams.push_back(std::move(ids));
    }
    // State indices belong to the old controller, so playback restarts. Clearing boundTo makes the
    // next EnsureBindings rebuild for the new clips.
    p.current = {};
    p.next = {};
    p.inTransition = false;
    p.boundTo = nullptr;
    return true;
}

// Turns an id into an index into values, or -1 when it is unknown or of the wrong type. The
// setters and getters go through here, which is why they can treat both cases as a no-op or a
// zero.
int Animator::ParameterIndex(int id, AnimatorControllerParameterType type) const {
    if (!EnsureParameters()) return -1;
    int i = controller->FindParameter(id);
    bool ok = i >= 0;
    if (ok) {
        auto t = controller->parameters[static_cast<size_t>(i)].type;
        // Bool and Trigger are interchangeable because both use the b slot. Float and Int are not:
        // SetFloat on an Int parameter is refused.
        bool boolish = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
        bool tb = t == AnimatorControllerParameterType::Bool || t == AnimatorControllerParameterType::Trigger;
        ok = t == type || (boolish && tb);
    }
    if (!ok) {
        // insert reports whether the id is new, which limits the log to one line per id even when
        // a script asks every frame.
        if (play().warnedParams.insert(id).second)
            LogWarning("Animator on \"" + sceneObject().name + "\": no parameter of that type with id " +
                       std::to_string(id));
        return -1;
    }
    return i;
}

void Animator::SetFloat(int id, float value) {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Float);
    if (i >= 0) play().values[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(int id) const {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Float);
    return i >= 0 ? play().values[static_cast<size_t>(i)].f : 0.f;
}
void Animator::SetInteger(int id, int value) {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Int);
    if (i >= 0) play().values[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(int id) const {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Int);
    return i >= 0 ? play().values[static_cast<size_t>(i)].i : 0;
}
void Animator::SetBool(int id, bool value) {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Bool);
    if (i >= 0) play().values[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(int id) const {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Bool);
    return i >= 0 && play().values[static_cast<size_t>(i)].b;
}
void Animator::SetTrigger(int id) {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Trigger);
    // Only raises the flag; CheckTransitions lowers it when a transition that tests it is taken.
    // Setting it twice before then still counts once.
    if (i >= 0) play().values[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(int id) {
    int i = ParameterIndex(id, AnimatorControllerParameterType::Trigger);
    if (i >= 0) play().values[static_cast<size_t>(i)].b = false;
}

// --- states ---

bool Animator::HasState(int stateHash) const { return controller && controller->FindState(stateHash) >= 0; }

// Checks the name itself so that the warning can show it; the overload below knows only the hash.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!controller || controller->FindState(stateName) < 0) {
        LogWarning("Animator on \"" + sceneObject().name + "\": no state \"" + std::string(stateName) + "\" to play");
        return;
    }
    Play(StringToHash(stateName), normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) {
    // Has to run before the state is set. On a new controller it resets current, so running it
    // later would wipe out the state just requested.
    if (!EnsureParameters()) return;
    int s = controller->FindState(stateHash);
    if (s < 0) {
        LogWarning("Animator on \"" + sceneObject().name + "\": no state with id " + std::to_string(stateHash) +
                   " to play");
        return;
    }
    Playback& p = play();
    // Drops any cross-fade in progress. The fresh flag lets an event exactly at the start time
    // fire, and negative start times are raised to 0.
    p.current = {s, std::max(0.f, normalizedTime), true};
    p.inTransition = false;
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds) {
    if (!EnsureParameters()) return;
    int s = controller->FindState(stateName);
    if (s < 0) {
        LogWarning("Animator on \"" + sceneObject().name + "\": no state \"" + std::string(stateName) + "\" to play");
        return;
    }
    // Before the first Evaluate nothing is playing, so the default state is started to give the
    // fade something to blend from.
    if (play().current.state < 0) play().current = {controller->defaultState, 0, true};
    StartTransition(s, seconds);
}

// Starts the fade from current to the given state. If a fade is already running, its target is
// dropped and current stays the source.
void Animator::StartTransition(int to, float duration) {
    Playback& p = play();
    // A zero or negative duration switches at once. This also keeps transitionDuration above zero
    // during a fade, which Evaluate relies on when dividing by it.
    if (duration <= 0) {
        p.current = {to, 0, true};
        p.inTransition = false;
        return;
    }
    p.next = {to, 0, true};
    p.inTransition = true;
    p.transitionElapsed = 0;
    p.transitionDuration = duration;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
    AnimatorStateInfo info;
    if (!EnsureParameters()) return info;
    const Playback& p = play();
    // Before the first Evaluate this reports the default state at time 0, the one that will start,
    // instead of an empty result.
    int s = p.current.state >= 0 ? p.current.state : controller->defaultState;
    if (s < 0 || s >= static_cast<int>(controller->states.size())) return info;
    const auto& st = controller->states[static_cast<size_t>(s)];
    info.nameHash = st.nameHash;
    info.normalizedTime = p.current.state >= 0 ? p.current.normalizedTime : 0;
    info.length = StateLength(p.current.state >= 0 ? p.current : StatePlay{s, 0, true});
    // A blend state has no clip of its own here, so its first child's loop flag stands for the
    // whole blend.
    info.loop = st.clip ? st.clip->loop : (!st.children.empty() && st.children[0].clip && st.children[0].clip->loop);
    return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
    AnimatorStateInfo info;
    if (!EnsureParameters() || !play().inTransition) return info;
    const auto& st = controller->states[static_cast<size_t>(play().next.state)];
    info.nameHash = st.nameHash;
    info.normalizedTime = play().next.normalizedTime;
    info.length = StateLength(play().next);
    return info;
}

bool Animator::IsInTransition() const { return play().inTransition; }

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo() const {
    AnimatorTransitionInfo info;
    const Playback& p = play();
    if (!p.inTransition || !controller) return info;
    info.nextStateHash = controller->states[static_cast<size_t>(p.next.state)].nameHash;
    info.duration = p.transitionDuration;
    // Clamped to 1; with a duration of 0.5 and 0.2 elapsed it gives 0.4.
    info.normalizedTime = p.transitionDuration > 0 ? std::min(1.f, p.transitionElapsed / p.transitionDuration) : 1.f;
    return info;
}

// --- binding ---

void Animator::Rebind() { play().boundTo = nullptr; }

// Resolves the paths of all the controller's clips once and captures the rest pose. The rest pose
// is whatever the objects hold at this moment, so it has to run before the first sample is
// applied.
void Animator::EnsureBindings() {
    Playback& p = play();
    if (p.boundTo == controller.get()) return;
    p.boundTo = controller.get();
    p.bindings.clear();
    p.fields.clear();
    p.clips.clear();
    Transform& root = transform();
    auto bindTransform = [&](const std::string& path) -> int {
        Transform* t = path.empty() ? &root : root.Find(path);
        if (!t) return -1;
        // Tracks of different clips that reach the same transform share one binding; separate ones
        // would overwrite each other in Apply instead of blending.
        for (size_t i = 0; i < p.bindings.size(); ++i)
            if (p.bindings[i].target.Get() == t) return static_cast<int>(i);
        p.bindings.push_back({Ref<Transform>(t), t->localPosition(), t->localRotation()});
        return static_cast<int>(p.bindings.size() - 1);
    };
    auto bindField = [&](const FloatCurve& f) -> int {
        Transform* t = f.path.empty() ? &root : root.Find(f.path);
        if (!t) return -1;
        // The first component that exposes the field name wins. Fields already bound are
        // recognised by their address, so clips sharing a field blend into one entry.
        for (auto& c : t->sceneObject().components()) {
            auto* fields = dynamic_cast<AnimatedFields*>(c.get());
            float* v = fields ? fields->AnimatedField(f.field) : nullptr;
            if (!v) continue;
            for (size_t i = 0; i < p.fields.size(); ++i)
                if (p.fields[i].value == v) return static_cast<int>(i);
            p.fields.push_back({Ref<Component>(c.get()), v, *v});
            return static_cast<int>(p.fields.size() - 1);
        }
        return -1;
    };
    for (AnimationClip* clip : controller->Clips()) {
        Playback::ClipBinding cb;
        cb.clip = clip;
        for (const auto& track : clip->transforms) {
            int b = bindTransform(track.path);
            if (b >= 0) {
                // Flags gather over all clips, so a bone moved by just one clip is still written,
                // at rest, while another clip plays.
                p.bindings[static_cast<size_t>(b)].position |= track.hasPosition;
                p.bindings[static_cast<size_t>(b)].rotation |= track.hasRotation;
            }
            cb.transforms.push_back(b);
        }
        for (const auto& f : clip->floats) cb.fields.push_back(bindField(f));
        p.clips.push_back(std::move(cb));
    }
    p.posAcc.assign(p.bindings.size(), Vector3(0.f));
    p.rotAcc.assign(p.bindings.size(), Quaternion(0, 0, 0, 0));
    p.posW.assign(p.bindings.size(), 0.f);
    p.rotW.assign(p.bindings.size(), 0.f);
    p.fieldAcc.assign(p.fields.size(), 0.f);
    p.fieldW.assign(p.fields.size(), 0.f);
}

// --- evaluation ---

void Animator::BlendWeights(const AnimatorState& state, std::vector<float>& out) const {
    size_t n = state.children.size();
    out.assign(n, 0.f);
    if (n == 0) return;
    // A blend parameter that does not exist counts as 0.
    float v = 0;
    int pi = controller->FindParameter(StringToHash(state.blendParameter));
    if (pi >= 0) v = play().values[static_cast<size_t>(pi)].f;
    if (v <= state.children.front().threshold) {
        out.front() = 1;
        return;
    }
    if (v >= state.children.back().threshold) {
        out.back() = 1;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float a = state.children[i].threshold, b = state.children[i + 1].threshold;
        if (v >= a && v <= b) {
            // With thresholds 0, 2 and 6 and a value of 3, t is (3 - 2) / (6 - 2) = 0.25, giving
            // weights 0, 0.75 and 0.25.
            float t = b > a ? (v - a) / (b - a) : 0.f;
            out[i] = 1 - t;
            out[i + 1] = t;
            return;
        }
    }
}

// Length of a blend is the weighted mean of its clips: weights 0.75 and 0.25 on clips of 1 s and
// 0.5 s give 0.875 s. It therefore changes as the blend parameter moves, and a child without a
// clip adds nothing.
float Animator::StateLength(const StatePlay& s) const {
    if (!controller || s.state < 0) return 0;
    const auto& st = controller->states[static_cast<size_t>(s.state)];
    if (!st.isBlendTree()) return st.clip ? st.clip->length : 0.f;
    std::vector<float> w;
    BlendWeights(st, w);
    float len = 0;
    for (size_t i = 0; i < w.size(); ++i)
        if (st.children[i].clip) len += w[i] * st.children[i].clip->length;
    return len;
}

// Product of the state's speed, the animator's speed and, if the named parameter exists, its float
// value.
float Animator::StateSpeed(const AnimatorState& state) const {
    float s = state.speed * speed;
    if (!state.speedParameter.empty()) {
        int pi = controller->FindParameter(StringToHash(state.speedParameter));
        if (pi >= 0) s *= play().values[static_cast<size_t>(pi)].f;
    }
    return s;
}

namespace {
// Events of clip crossed going from normalised time a to b (b >= a); `inclusive` takes an event exactly at a.
void CollectEvents(const AnimationClip& clip, float a, float b, bool inclusive, std::vector<AnimationEvent>& out) {
    const auto& events = clip.events();
    if (events.empty() || clip.length <= 0) return;
    float len = clip.length;
    auto take = [&](float from, float to, bool incl) {
        for (const auto& e : events)
            if ((e.time > from || (incl && e.time >= from)) && e.time <= to) out.push_back(e);
    };
    if (!clip.loop) {
        // A finished one-shot clip has no more events, except when it was started at or past its
        // end and an event lies exactly there.
        if (a >= 1 && !inclusive) return;
        take(a * len, std::min(b, 1.f) * len, inclusive);
        return;
    }
    if (b - a >= 1) {
        take(0, len, true);  // a frame longer than the clip still calls each event once
        return;
    }
    // For a 2 s looping clip going from 0.75 to 1.25, the span wraps: events after 1.5 s up to 2 s
    // come first, then those from 0 s to 0.5 s. The start is otherwise exclusive because the
    // previous frame already took it.
    float ca = std::floor(a), cb = std::floor(b);
    float ta = (a - ca) * len, tb = (b - cb) * len;
    if (cb > ca) {
        take(ta, len, inclusive);
        // Inclusive, as an event at time 0 would otherwise be missed on each wrap.
        take(0, tb, true);
    } else {
        take(ta, tb, inclusive);
    }
}
}  // namespace

// Moves one state forward and queues the events it passed. Time advances in fractions of the
// state's length, so blended clips of different lengths stay in step: 0.1 s in a 2 s state adds
// 0.05.
void Animator::Advance(StatePlay& s, float dt, bool collect) {
    if (s.state < 0) return;
    const auto& st = controller->states[static_cast<size_t>(s.state)];
    float len = StateLength(s);
    float before = s.normalizedTime;
    float step = dt * StateSpeed(st);
    // With no length, or a speed of zero or below, the time stands still.
    if (len > 0 && step > 0) s.normalizedTime += step / len;
    if (collect) {
        const AnimationClip* clip = st.clip.get();
        if (st.isBlendTree()) {
            // Events come from the clip that carries the most weight.
            auto& w = play().blend;
            BlendWeights(st, w);
            size_t best = static_cast<size_t>(std::max_element(w.begin(), w.end()) - w.begin());
            clip = st.children[best].clip.get();
        }
        if (clip) CollectEvents(*clip, before, s.normalizedTime, s.fresh, play().pending);
    }
    // Cleared even if time did not move, so a start event is not queued again on the next frame.
    s.fresh = false;
}

bool Animator::Holds(const AnimatorStateTransition& t, size_t index) const {
    const Playback& p = play();
    // Compared with the unwrapped time, so with an exit time of 0.75 a looping state still
    // qualifies at 1.1.
    if (t.hasExitTime && p.current.normalizedTime < t.exitTime) return false;
    const auto& ids = p.conditionParams[index];
    for (size_t i = 0; i < t.conditions.size(); ++i) {
        int pi = ids[i];
        // A condition on an unknown parameter can never be met, so the whole transition is
        // blocked.
        if (pi < 0) return false;
        const auto& v = p.values[static_cast<size_t>(pi)];
        const auto type = controller->parameters[static_cast<size_t>(pi)].type;
        float num = type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
        float th = t.conditions[i].threshold;
        switch (t.conditions[i].mode) {
            case AnimatorConditionMode::If: if (!v.b) return false; break;
            case AnimatorConditionMode::IfNot: if (v.b) return false; break;
            case AnimatorConditionMode::Greater: if (!(num > th)) return false; break;
            case AnimatorConditionMode::Less: if (!(num < th)) return false; break;
            case AnimatorConditionMode::Equals: if (num != th) return false; break;
            case AnimatorConditionMode::NotEqual: if (num == th) return false; break;
        }
    }
    // All conditions must hold. With neither conditions nor an exit time there is nothing to
    // trigger on, and the transition never fires by itself.
    return !t.conditions.empty() || t.hasExitTime;
}

// Takes at most one transition per call; within a pass, the one added first wins.
void Animator::CheckTransitions() {
    Playback& p = play();
    const auto& ts = controller->transitions;
    // Transitions from any state take precedence over the current state's own.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < ts.size(); ++i) {
            const auto& t = ts[i];
            if (t.to < 0) continue;
            if (pass == 0 ? t.from != kAnyState : t.from != p.current.state) continue;
            // Without this, an any-state transition whose condition stays true would restart its
            // own target over and over.
            if (pass == 0 && t.to == p.current.state && !t.canTransitionToSelf) continue;
            if (!Holds(t, i)) continue;
            // Triggers are used up only by the transition that is taken, so one that failed on
            // another condition keeps them set. The indices are valid because Holds rejects -1.
            for (size_t c = 0; c < t.conditions.size(); ++c) {
                int pi = p.conditionParams[i][c];
                if (controller->parameters[static_cast<size_t>(pi)].type == AnimatorControllerParameterType::Trigger)
                    p.values[static_cast<size_t>(pi)].b = false;
            }
            StartTransition(t.to, t.duration);
            return;
        }
    }
}

// Adds one clip's values at the given time, scaled by weight, to the sums. Nothing reaches the
// scene until Apply.
void Animator::SampleClip(const AnimationClip& clip, float time, float weight) {
    Playback& p = play();
    const Playback::ClipBinding* cb = nullptr;
    for (const auto& c : p.clips)
        if (c.clip == &clip) {
            cb = &c;
            break;
        }
    // A clip put into a state after binding has no entry and adds nothing until Rebind.
    if (!cb) return;
    for (size_t i = 0; i < clip.transforms.size(); ++i) {
        int b = cb->transforms[i];
        if (b < 0) continue;
        const auto& track = clip.transforms[i];
        auto bi = static_cast<size_t>(b);
        if (track.hasPosition) {
            p.posAcc[bi] += track.SamplePosition(time) * weight;
            p.posW[bi] += weight;
        }
        if (track.hasRotation) {
            Quaternion q = track.SampleRotation(time);
            // q and -q are the same rotation, but summing opposite signs would cancel out. Turning
            // each sample to the rest rotation's side keeps the weighted sum meaningful.
            if (glm::dot(q, p.bindings[bi].restRotation) < 0) q = -q;
            p.rotAcc[bi] = p.rotAcc[bi] + q * weight;
            p.rotW[bi] += weight;
        }
    }
    for (size_t i = 0; i < clip.floats.size(); ++i) {
        int f = cb->fields[i];
        if (f < 0) continue;
        p.fieldAcc[static_cast<size_t>(f)] += clip.floats[i].curve.Evaluate(time) * weight;
        p.fieldW[static_cast<size_t>(f)] += weight;
    }
}

void Animator::Sample(const StatePlay& s, float weight) {
    if (s.state < 0 || weight <= 0) return;
    const auto& st = controller->states[static_cast<size_t>(s.state)];
    auto clipTime = [&](const AnimationClip& c) {
        float n = s.normalizedTime;
        // At 2.25 a looping 2 s clip is sampled at 0.5 s, while a one-shot clip holds its last
        // moment at 2 s.
        if (c.loop) n -= std::floor(n);
        else n = std::min(n, 1.f);
        return n * c.length;
    };
    if (!st.isBlendTree()) {
        if (st.clip) SampleClip(*st.clip, clipTime(*st.clip), weight);
        return;
    }
    std::vector<float> w;
    BlendWeights(st, w);
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] > 0 && st.children[i].clip) SampleClip(*st.children[i].clip, clipTime(*st.children[i].clip), weight * w[i]);
}

void Animator::Apply() {
    Playback& p = play();
    for (size_t i = 0; i < p.bindings.size(); ++i) {
        auto& b = p.bindings[i];
        Transform* t = b.target.Get();
        if (t) {
            // What no sampled clip covers falls back to the rest pose.
            if (b.position) t->SetLocalPosition(p.posAcc[i] + b.restPosition * std::max(0.f, 1 - p.posW[i]));
            if (b.rotation) {
                Quaternion q = p.rotAcc[i] + b.restRotation * std::max(0.f, 1 - p.rotW[i]);
                t->SetLocalRotation(q);
            }
        }
        // Cleared even when the target is gone, so that no sum carries over into the next frame.
        p.posAcc[i] = Vector3(0.f);
        p.rotAcc[i] = Quaternion(0, 0, 0, 0);
        p.posW[i] = p.rotW[i] = 0;
    }
    for (size_t i = 0; i < p.fields.size(); ++i) {
        auto& f = p.fields[i];
        if (f.owner.Get()) *f.value = p.fieldAcc[i] + f.rest * std::max(0.f, 1 - p.fieldW[i]);
        p.fieldAcc[i] = p.fieldW[i] = 0;
    }
}

void Animator::Dispatch() {
    Playback& p = play();
    if (p.pending.empty()) return;
    std::vector<AnimationEvent> events;
    // Taken out of the shared list first: a receiver may call Evaluate again, which would
    // otherwise change the list being looped over.
    events.swap(p.pending);
    Ref<Animator> self(this);
    for (const auto& e : events) {
        // A receiver can destroy this animator, so self is tested before members are touched
        // again.
        if (!self) return;
        // Receivers are collected before the first is called, since a call may add or remove
        // components during the loop. Each reference is checked again just before use.
        std::vector<Ref<Component>> targets;
        for (auto& c : sceneObject().components())
            if (dynamic_cast<AnimationEventTarget*>(c.get())) targets.emplace_back(c.get());
        bool handled = false;
        for (auto& ref : targets)
            if (auto* target = dynamic_cast<AnimationEventTarget*>(ref.Get()))
                handled = target->InvokeAnimationEvent(e.functionName, e) || handled;
        if (!handled && self && play().warnedEvents.insert(e.functionName).second)
            LogWarning("Animator on \"" + sceneObject().name + "\": event \"" + e.functionName + "\" has no receiver");
    }
}

void Animator::Evaluate(float dt) {
    if (!EnsureParameters() || controller->states.empty()) return;
    EnsureBindings();
    Playback& p = play();
    // First frame, or first after a controller change: start in the default state.
    if (p.current.state < 0) p.current = {controller->defaultState, 0, true};
    Advance(p.current, dt, true);
    if (p.inTransition) {
        Advance(p.next, dt, true);
        // The fade follows the animator's speed but not the state's: at speed 2 a 0.25 s fade
        // takes 0.125 s.
        p.transitionElapsed += dt * speed;
        if (p.transitionElapsed >= p.transitionDuration) {
            // The target keeps the time it reached during the fade, so its motion continues
            // without a jump.
            p.current = p.next;
            p.inTransition = false;
        }
    }
    // Comes after the fade has ended, so a follow-up transition can begin in the same frame.
    // Parameter-driven transitions never interrupt a running fade.
    if (!p.inTransition) CheckTransitions();
    // The two weights add up to 1. A fade begun this frame has w at 0, so the pose is still wholly
    // the current state's.
    float w = p.inTransition ? std::min(1.f, p.transitionElapsed / p.transitionDuration) : 0.f;
    Sample(p.current, 1 - w);
    if (p.inTransition) Sample(p.next, w);
    Apply();
    // Last, because receivers may change state or destroy this animator, and they should see the
    // finished pose.
    Dispatch();
}

void Animator::OnEnable() {
    AnimationSystem::Current().Add(this);
    play().registered = true;
}

void Animator::OnDisable() {
    // Lets a disable without a matching enable pass without touching the system.
    if (!play().registered) return;
    play().registered = false;
    // Find can come back null, in which case there is no list to be removed from.
    if (auto* system = AnimationSystem::Find()) system->Remove(this);
}

}  // namespace eng
