/*
 * Plays tweens from an absolute elapsed time: GoTo works out the loop and the position in it,
 * calls Render and then raises the callbacks. A Tween is a handle sharing its Core with the list
 * of TweenManager, where Register puts it. ValueCore writes interpolated values, CallCore runs a
 * delayed function, and SequenceCore is a Core whose Render sweeps its children along a timeline
 * through their own GoTo. Adopted children are marked nested and are killed with their sequence.
 * User callbacks may kill a tween while it is running, so GoTo tests `killed` again after calling
 * out.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Quat.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {
namespace tweening {

constexpr double kEpsilon = 1e-6;  // absorbs the drift of summed frame times

// A tween without a target counts as alive for good. Otherwise a weak pointer (assets) or a Ref
// (objects) tells whether the target still exists; `key` serves for comparison.
bool Target::Alive() const {
    if (!key) return true;
    return isAsset ? !asset.expired() : static_cast<bool>(object);
}

// Endless loops count as one pass here. A delay of 1 with three loops of 2 seconds gives 7.
double Core::FullDuration() const { return delay + static_cast<double>(duration) * std::max(1, loops); }

float Core::Eased(float fraction) const { return curve ? EaseValue(*curve, fraction) : EaseValue(ease, fraction); }

// `time` is absolute and includes the delay. A sequence passes its own time minus the child's
// start, so a child can receive negative times and times past its end.
void Core::GoTo(double time) {
    if (killed) return;
    // Holds the core while callbacks run, since one of them may drop the last other reference.
    auto self = shared_from_this();
    if (target.key && !target.Alive()) {
        // A nested tween whose target is gone just stops rendering, and the sequence plays on. A
        // tween of its own is killed without completing, so onKill still runs.
        if (!nested) Kill(false);
        return;
    }
    // Must be computed before the clamp: a negative time is how a sequence asks for a rewind, and
    // with no delay a clamped 0 would look like the start.
    bool before = time < 0 || time < delay - kEpsilon;
    time = std::max(0.0, time);
    if (nested) time = std::min(time, FullDuration());
    elapsed = time;
    if (before) {
        if (started && nested) {  // a sequence rewound past this tween's start
            // Shows the start value again and resets the loop counters so the next pass raises its
            // callbacks. `started` stays true, so the start value read the first time is kept and
            // onStart does not repeat.
            Render(0, 0);
            complete = false;
            completedLoops = 0;
            lastLoop_ = -1;
            OnRewound();
        }
        return;
    }
    if (!started) {
        started = true;
        // Runs when the delay is over, not when the tween is created, so a value tween starts from
        // what the property holds at that moment.
        Startup();
        if (onStart) onStart();
        if (killed) return;
    }

    double t = std::max(0.0, time - delay);
    bool finished = false;
    int loop = 0;
    double pos = 0;
    // Handled apart because the loop calculation below divides by the duration.
    if (duration <= 0) {
        finished = true;
        loop = std::max(1, loops) - 1;
        pos = 0;
    } else if (loops >= 0 && t >= static_cast<double>(duration) * loops - kEpsilon) {
        finished = true;
        loop = std::max(1, loops) - 1;
        pos = duration;
    } else {
        // The epsilon moves a time just short of a boundary into the next loop, and the clamp
        // removes the tiny negative rest. With duration 0.5, t = 0.9999999 becomes loop 2 at
        // position 0.
        loop = static_cast<int>(std::floor(t / duration + kEpsilon));
        pos = std::clamp(t - static_cast<double>(loop) * duration, 0.0, static_cast<double>(duration));
    }
    // Odd Yoyo loops run backward: with duration 2, t = 2.5 is loop 1 at 0.5 and shows 1.5. A Yoyo
    // tween with two loops therefore finishes at its start value.
    bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
    float shown = static_cast<float>(backward ? duration - pos : pos);
    Render(shown, loop);
    if (killed) return;
    if (onUpdate) onUpdate();
    if (killed) return;
    int done = finished ? std::max(1, loops) : loop;
    // One long frame can pass several loops; onStepComplete runs once for each of them.
    while (completedLoops < done) {
        ++completedLoops;
        if (onStepComplete) onStepComplete();
        if (killed) return;
    }
    // `complete` keeps onComplete from running again on later calls. With autoKill off the core
    // stays alive, so Restart can play it again.
    if (finished && !complete) {
        complete = true;
        if (onComplete) onComplete();
        if (killed) return;
        if (autoKill && !nested) Kill(false);
    }
}

// With completeFirst the tween jumps to its end and raises its completion callbacks before it
// dies; without it the values stay where they are.
void Core::Kill(bool completeFirst) {
    if (killed) return;
    auto self = shared_from_this();
    if (completeFirst && !complete) {
        if (loops < 0) {
            // A tween for ever ends at the end of the loop it is in.
            if (!started) {
                started = true;
                Startup();
                if (onStart) onStart();
            }
            // completedLoops is also the index of the running loop. An odd Yoyo loop ends at
            // position 0, the others at the full duration.
            if (!killed) Render(loopType == LoopType::Yoyo && completedLoops % 2 == 1 ? 0.f : duration, completedLoops);
            complete = true;
            if (!killed && onComplete) onComplete();
        } else {
            GoTo(FullDuration());
        }
        // GoTo may already have killed the tween through autoKill; returning here keeps onKill
        // from running twice.
        if (killed) return;
    }
    // Set before the hooks run, so a Kill called from inside onKill returns at once.
    killed = true;
    OnKilled();
    if (onKill) {
        // Moved into a local so that whatever the function captured is released after the call,
        // even if a handle keeps the core.
        auto fn = std::move(onKill);
        onKill = nullptr;
        fn();
    }
}

// Plays the delay again but keeps the start value from the first run, since `started` is left set.
// A tween still waiting in its delay has nothing to render back.
void Core::Restart() {
    if (killed) return;
    elapsed = 0;
    complete = false;
    completedLoops = 0;
    lastLoop_ = -1;
    playing = true;
    if (started) {
        Render(0, 0);
        OnRewound();
    }
}

namespace {

template <class T>
T Mix(const T& a, const T& b, float t) {
    // t is not clamped, so eases that overshoot carry the value past its ends.
    return a + (b - a) * t;
}
template <>
Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) {
    // Quaternions need spherical interpolation; blending them by component would not keep unit
    // length.
    return Quat::SlerpUnclamped(a, b, t);
}

// A value from its start (read when the tween starts) to its end.
template <class T>
class ValueCore : public Core {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T from{}, to{};

protected:
    void Startup() override {
        if (getter) from = getter();
    }
    void Render(float position, int) override {
        // A zero duration uses fraction 1, which writes the end value straight away.
        if (setter) setter(Mix(from, to, Eased(duration > 0 ? position / duration : 1.f)));
    }
};

// Waits by means of its duration: fn runs when the position reaches the end, with a duration of 0
// on the first render.
class CallCore : public Core {
public:
    std::function<void()> fn;

protected:
    void Render(float position, int) override {
        if (position >= duration && fn) {
            // Emptied before the call, so loops, later renders or a call back into this tween
            // cannot run it a second time.
            auto f = std::move(fn);
            fn = nullptr;
            f();
        }
    }
};

}  // namespace

// Tweens and callbacks placed on a timeline, played by sweeping from the last position to the new one.
class SequenceCore : public Core {
public:
    // `order` is the place in which things were added: it decides between a tween and a callback at one time.
    struct Item {
        double start;
        std::shared_ptr<Core> core;
        int order = 0;
    };
    struct Call {
        double at;
        std::function<void()> fn;
        int order = 0;
    };
    std::vector<Item> items;
    std::vector<Call> calls;  // kept in time order
    // Start time of the last appended tween, which is where Join places its tween.
    double lastStart = 0;
    int nextOrder = 0;

protected:
    // When the loop index has changed, the old loop is first swept to its end so that its
    // remaining tweens finish and its callbacks run. A Restart loop then rewinds the children
    // before the new position is swept.
    void Render(float position, int loop) override {
        if (lastLoop_ != loop) {
            if (lastLoop_ >= 0) {
                bool wasBackward = loopType == LoopType::Yoyo && lastLoop_ % 2 == 1;
                Sweep(lastPos_, wasBackward ? 0.0 : duration);
                if (killed) return;
                if (loopType == LoopType::Restart) {
                    Rewind();
                    lastPos_ = -kEpsilon;
                }
            } else {
                // Slightly below zero because a forward sweep excludes its starting point; from
                // exactly 0, callbacks placed at time 0 would be missed.
                lastPos_ = -kEpsilon;
            }
            lastLoop_ = loop;
        }
        Sweep(lastPos_, position);
        lastPos_ = position;
    }
    void OnKilled() override {
        for (auto& item : items) item.core->Kill(false);
    }
    void OnRewound() override {
        Rewind();
        lastPos_ = -kEpsilon;
    }

private:
    void Rewind() {
        // Goes from last to first so that when two tweens drive one property, the start value of
        // the earlier one is written last and remains.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->core->started) it->core->GoTo(-1);
    }
    // Works through the timeline in time order: every callback passed runs once the tweens before it have
    // reached its time (a tween ending there has finished), and before the tweens after it begin.
    void Sweep(double from, double to) {
        bool forward = to >= from;
        // The starting point is excluded and the end included, so a callback on the border of two
        // sweeps runs once: with sweeps 0 to 1 and 1 to 2, a callback at 1 belongs to the first.
        auto callAt = [&](const Call& c) { return forward ? (c.at > from && c.at <= to) : (c.at < from && c.at >= to); };
        // Where each tween was last sent in this sweep, so one is not rendered twice at one place.
        std::vector<double> reached(items.size(), std::numeric_limits<double>::quiet_NaN());
        auto moveTo = [&](size_t i, double time) {
            auto& item = items[i];
            // Capped at the child's length, so a finished tween gives the same value at later
            // callbacks and is not rendered again for them.
            double local = std::min(time - item.start, item.core->FullDuration());
            if (reached[i] == local) return;
            reached[i] = local;
            item.core->GoTo(time - item.start);
        };
        if (forward) {
            // Tweens that belong before a point of the timeline: begun earlier, or at it but added before.
            auto advance = [&](double time, int beforeOrder) {
                for (size_t i = 0; i < items.size() && !killed; ++i) {
                    auto& item = items[i];
                    // At equal times the order of adding decides. After a 2-second tween, a
                    // callback and another tween are appended, the callback at 2 finds the first
                    // tween finished and the second not yet begun.
                    bool begun = item.start < time - kEpsilon ||
                                 (item.start <= time + kEpsilon && item.order < beforeOrder);
                    if (begun || item.core->started) moveTo(i, time);
                }
            };
            for (size_t c = 0; c < calls.size() && !killed; ++c) {
                if (!callAt(calls[c])) continue;
                advance(calls[c].at, calls[c].order);
                if (!killed && calls[c].fn) calls[c].fn();
            }
            // The largest order lets tweens that start exactly at the end of the sweep begin too.
            if (!killed) advance(to, std::numeric_limits<int>::max());
        } else {
            // The way back visits callbacks and tweens in reverse, and leaves alone tweens that
            // have not started, since they have nothing to undo.
            auto retreat = [&](double time) {
                for (size_t i = items.size(); i-- > 0 && !killed;)
                    if (items[i].core->started) moveTo(i, time);
            };
            for (size_t c = calls.size(); c-- > 0 && !killed;) {
                if (!callAt(calls[c])) continue;
                retreat(calls[c].at);
                if (!killed && calls[c].fn) calls[c].fn();
            }
            if (!killed) retreat(to);
        }
    }
    double lastPos_ = -kEpsilon;
};

}  // namespace tweening

using tweening::Core;

namespace {

std::shared_ptr<Core> Register(std::shared_ptr<Core> core) {
    // Applied before the handle is returned, so a later SetEase overrides the default.
    core->ease = Tween::defaultEase;
    TweenManager::Current().Add(core);
    return core;
}

void BindTarget(Core& core, Object* target) {
    // Without a target the key stays null: the tween lives until it ends or is killed, and Kill by
    // target cannot find it.
    if (!target) return;
    core.target.key = target;
    core.target.object = Ref<Object>(target);
    core.target.isAsset = false;
}

template <class T>
Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T to, float duration, Object* target) {
    auto core = std::make_shared<tweening::ValueCore<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->to = to;
    core->duration = std::max(0.f, duration);
    BindTarget(*core, target);
    return Tween(Register(core));
}

}  // namespace

// ---------------------------------------------------------------- handle

bool Tween::IsActive() const { return core_ && !core_->killed; }
// A tween waiting out its delay counts as playing.
bool Tween::IsPlaying() const { return IsActive() && core_->playing && !core_->complete; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
float Tween::Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.f; }

Tween& Tween::SetEase(Ease ease) {
    // The curve has to go, because Eased prefers it over the ease.
    return With([&](Core& c) { c.ease = ease, c.curve.reset(); });
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    return With([&](Core& c) { c.curve = curve; });
}
Tween& Tween::SetDelay(float seconds) {
    return With([&](Core& c) {
        // Refused after the start, because the position is computed as elapsed minus delay and
        // would jump.
        if (!c.started) c.delay = std::max(0.f, seconds);
    });
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    return With([&](Core& c) {
        // A sequence has already worked out its length from this tween's loops, so they are fixed
        // once it is nested.
        if (c.nested) return;
        // Negative counts are stored as -1, meaning endless; 0 becomes a single pass.
        c.loops = loops < 0 ? -1 : std::max(1, loops);
        c.loopType = type;
    });
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    return With([&](Core& c) { c.ignoreTimeScale = ignore; });
}
Tween& Tween::SetTimeScale(float scale) {
    return With([&](Core& c) { c.timeScale = std::max(0.f, scale); });
}
Tween& Tween::SetId(std::string id) {
    return With([&](Core& c) { c.id = std::move(id); });
}
Tween& Tween::SetAutoKill(bool autoKill) {
    return With([&](Core& c) { c.autoKill = autoKill; });
}
Tween& Tween::SetTarget(Object& target) {
    return With([&](Core& c) { BindTarget(c, &target); });
}
Tween& Tween::OnStart(std::function<void()> fn) {
    return With([&](Core& c) { c.onStart = std::move(fn); });
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    return With([&](Core& c) { c.onUpdate = std::move(fn); });
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    return With([&](Core& c) { c.onStepComplete = std::move(fn); });
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    return With([&](Core& c) { c.onComplete = std::move(fn); });
}
Tween& Tween::OnKill(std::function<void()> fn) {
    return With([&](Core& c) { c.onKill = std::move(fn); });
}

void Tween::Kill(bool complete) {
    if (!core_ || core_->killed) return;
    if (core_->nested) {
        LogWarning("Tween: a tween inside a sequence is killed with its sequence");
        return;
    }
    core_->Kill(complete);
}
void Tween::Pause() {
    if (core_) core_->playing = false;
}
void Tween::Play() {
    if (core_) core_->playing = true;
}
void Tween::Restart() {
    // A nested tween gets its time from the sequence, so restarting it alone is ignored.
    if (core_ && !core_->nested) core_->Restart();
}

// ---------------------------------------------------------------- factories

Tween Tween::To(std::function<float()> g, std::function<void(float)> s, float to, float d, Object* target) {
    return MakeValue<float>(std::move(g), std::move(s), to, d, target);
}
Tween Tween::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 to, float d, Object* target) {
    return MakeValue<Vector2>(std::move(g), std::move(s), to, d, target);
}
Tween Tween::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 to, float d, Object* target) {
    return MakeValue<Vector3>(std::move(g), std::move(s), to, d, target);
}
Tween Tween::To(std::function<Vector4()> g, std::function<void(Vector4)> s, Vector4 to, float d, Object* target) {
    return MakeValue<Vector4>(std::move(g), std::move(s), to, d, target);
}
Tween Tween::To(std::function<eng::Color()> g, std::function<void(eng::Color)> s, eng::Color to, float d,
                Object* target) {
    return MakeValue<eng::Color>(std::move(g), std::move(s), to, d, target);
}

namespace {
// Binds a tween to an asset through a weak pointer, so the tween does not keep the asset alive.
// Once the asset has expired, GoTo finds the target dead. The raw address is stored for matching
// in Kill.
Tween AsAssetTween(Tween t, const std::weak_ptr<const void>& owner) {
    auto& target = t.core()->target;
    target.isAsset = true;
    target.asset = owner;
    target.key = owner.lock().get();
    return t;
}
}  // namespace

Tween Tween::NamedFloat(std::weak_ptr<const void> owner, std::string name,
                        std::function<float(const std::string&)> getter,
                        std::function<void(const std::string&, float)> setter, float to, float duration) {
    // Both closures hold their own copy of the name, so the caller's string need not outlive the
    // tween.
    return AsAssetTween(MakeValue<float>([getter, name] { return getter(name); },
                                         [setter, name](float v) { setter(name, v); }, to, duration, nullptr),
                        owner);
}

Tween Tween::NamedColor(std::weak_ptr<const void> owner, std::string name,
                        std::function<eng::Color(const std::string&)> getter,
                        std::function<void(const std::string&, eng::Color)> setter, eng::Color to, float duration) {
    return AsAssetTween(MakeValue<eng::Color>([getter, name] { return getter(name); },
                                              [setter, name](eng::Color v) { setter(name, v); }, to, duration,
                                              nullptr),
                        owner);
}

namespace {
// One axis of a vector property, the others kept as they are at each step.
template <class V, class Get, class Set>
Tween AxisTween(Object& target, Get get, Set set, int axis, float to, float d) {
    return Tween::To([get, axis] { return get()[axis]; },
                     [get, set, axis](float v) {
                         // Reads the whole vector again at each step and replaces one component,
                         // so an X and a Y tween can run on the same object at once.
                         V p = get();
                         p[axis] = v;
                         set(p);
                     },
                     to, d, &target);
}
auto WorldPos(Transform& t) {
    // The closures hold a bare reference to the transform. Callers therefore also bind it as the
    // tween's target, which lets GoTo notice its destruction before it renders.
    return std::pair([&t] { return t.position(); }, [&t](Vector3 p) { t.SetPosition(p); });
}
auto LocalPos(Transform& t) {
    return std::pair([&t] { return t.localPosition(); }, [&t](Vector3 p) { t.SetLocalPosition(p); });
}
auto AnchoredPos(RectTransform& r) {
    return std::pair([&r] { return r.anchoredPosition(); }, [&r](Vector2 p) { r.SetAnchoredPosition(p); });
}
}  // namespace

Tween Tween::Move(Transform& t, Vector3 to, float d) {
    auto [get, set] = WorldPos(t);
    return To(get, set, to, d, &t);
}
Tween Tween::MoveX(Transform& t, float to, float d) {
    auto [get, set] = WorldPos(t);
    return AxisTween<Vector3>(t, get, set, 0, to, d);
}
Tween Tween::MoveY(Transform& t, float to, float d) {
    auto [get, set] = WorldPos(t);
    return AxisTween<Vector3>(t, get, set, 1, to, d);
}
Tween Tween::LocalMove(Transform& t, Vector3 to, float d) {
    auto [get, set] = LocalPos(t);
    return To(get, set, to, d, &t);
}
Tween Tween::LocalMoveX(Transform& t, float to, float d) {
    auto [get, set] = LocalPos(t);
    return AxisTween<Vector3>(t, get, set, 0, to, d);
}
Tween Tween::LocalMoveY(Transform& t, float to, float d) {
    auto [get, set] = LocalPos(t);
    return AxisTween<Vector3>(t, get, set, 1, to, d);
}

namespace {
// Local or world space is chosen once here, when the accessors are made, rather than at each step.
Tween RotationTween(Transform& t, Quaternion to, float d, bool local) {
    Transform* tp = &t;
    std::function<Quaternion()> get = local ? std::function<Quaternion()>([tp] { return tp->localRotation(); })
                                            : std::function<Quaternion()>([tp] { return tp->rotation(); });
    std::function<void(Quaternion)> set =
        local ? std::function<void(Quaternion)>([tp](Quaternion q) { tp->SetLocalRotation(q); })
              : std::function<void(Quaternion)>([tp](Quaternion q) { tp->SetRotation(q); });
    return MakeValue<Quaternion>(std::move(get), std::move(set), to, d, &t);
}
}  // namespace

// The angles become one quaternion, so whole extra turns are lost: a full turn added to the angles
// gives the same end orientation.
Tween Tween::Rotate(Transform& t, Vector3 eulerTo, float d) { return RotationTween(t, Quat::Euler(eulerTo), d, false); }
Tween Tween::LocalRotate(Transform& t, Vector3 eulerTo, float d) {
    return RotationTween(t, Quat::Euler(eulerTo), d, true);
}
Tween Tween::RotateTo(Transform& t, Quaternion to, float d) { return RotationTween(t, to, d, false); }
Tween Tween::LocalRotateTo(Transform& t, Quaternion to, float d) { return RotationTween(t, to, d, true); }

Tween Tween::Scale(Transform& t, Vector3 to, float d) {
    return To([&t] { return t.localScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); }, to, d, &t);
}
Tween Tween::Scale(Transform& t, float to, float d) { return Scale(t, Vector3(to, to, to), d); }

Tween Tween::AnchorPos(RectTransform& r, Vector2 to, float d) {
    auto [get, set] = AnchoredPos(r);
    return To(get, set, to, d, &r);
}
Tween Tween::AnchorPosX(RectTransform& r, float to, float d) {
    auto [get, set] = AnchoredPos(r);
    return AxisTween<Vector2>(r, get, set, 0, to, d);
}
Tween Tween::AnchorPosY(RectTransform& r, float to, float d) {
    auto [get, set] = AnchoredPos(r);
    return AxisTween<Vector2>(r, get, set, 1, to, d);
}

Tween Tween::Fade(CanvasGroup& g, float to, float d) {
    return To([&g] { return g.alpha; }, [&g](float v) { g.alpha = v; }, to, d, &g);
}
Tween Tween::Fade(Graphic& g, float alpha, float d) {
    return To([&g] { return g.color.a; }, [&g](float v) { g.color.a = v; }, alpha, d, &g);
}
Tween Tween::ColorTo(Graphic& g, eng::Color to, float d) {
    return To([&g] { return g.color; }, [&g](eng::Color c) { g.color = c; }, to, d, &g);
}
Tween Tween::FillAmount(Image& image, float to, float d) {
    return To([&image] { return image.fillAmount; }, [&image](float v) { image.fillAmount = v; }, to, d, &image);
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
    // The getter returns the fixed start value. There is no target, so such a tween is stopped
    // through its handle, its id or KillAll.
    return MakeValue<float>([from] { return from; }, std::move(onUpdate), to, duration, nullptr);
}

// Kill with complete set runs a pending function at once, since it moves the tween to its end; a
// plain kill drops it.
Tween Tween::DelayedCall(float seconds, std::function<void()> fn) {
    auto core = std::make_shared<tweening::CallCore>();
    core->fn = std::move(fn);
    core->duration = std::max(0.f, seconds);
    return Tween(Register(core));
}

// ---------------------------------------------------------------- the module

namespace {
template <class Pred>
int KillWhere(Pred pred, bool complete) {
    // Works on a copy of the list, because Kill runs user callbacks that may add or remove tweens.
    // `killed` is tested inside the loop since such a callback may have killed a later entry.
    auto list = TweenManager::Current().tweens();
    int n = 0;
    for (auto& c : list)
        if (!c->killed && !c->nested && pred(*c)) {
            c->Kill(complete);
            ++n;
        }
    return n;
}
}  // namespace

int Tween::Kill(const void* target, bool complete) {
    // Tweens without a target have a null key, so a null argument would otherwise match all of
    // them.
    if (!target) return 0;
    return KillWhere([target](const Core& c) { return c.target.key == target; }, complete);
}
int Tween::Kill(const Object& target, bool complete) { return Kill(static_cast<const void*>(&target), complete); }
int Tween::KillById(std::string_view id, bool complete) {
    // Tweens without an id are skipped, so an empty id matches nothing.
    return KillWhere([id](const Core& c) { return !c.id.empty() && c.id == id; }, complete);
}
int Tween::KillAll(bool complete) {
    return KillWhere([](const Core&) { return true; }, complete);
}
bool Tween::IsTweening(const Object& target) {
    for (auto& c : TweenManager::Current().tweens())
        if (!c->killed && !c->nested && c->target.key == &target && c->playing) return true;
    return false;
}
void Tween::SetGlobalIgnoreTimeScale(bool ignore) { TweenManager::Current().ignoreTimeScale = ignore; }
bool Tween::globalIgnoreTimeScale() { return TweenManager::Current().ignoreTimeScale; }

// ---------------------------------------------------------------- sequences

namespace {
// Returns null for an empty handle or a started sequence. Sweep walks `items` and `calls` by index
// and runs callbacks meanwhile, so the lists must not change once playing has begun. The cast
// relies on Create putting a SequenceCore in the handle.
tweening::SequenceCore* SeqOf(const std::shared_ptr<Core>& core) {
    auto* s = static_cast<tweening::SequenceCore*>(core.get());
    if (s && s->started) {
        LogWarning("Tween: a sequence cannot change once it has started");
        return nullptr;
    }
    return s;
}
// Takes a tween over into the sequence, after which Kill and Restart on its handle do nothing to
// it. A tween belongs to one sequence at most and cannot be added to itself.
bool Adopt(tweening::SequenceCore& seq, const Tween& tween) {
    auto& child = tween.core();
    if (!child || child->killed || child->nested || child.get() == &seq) {
        LogWarning("Tween: only a live tween of its own can join a sequence");
        return false;
    }
    if (child->loops < 0) {
        LogWarning("Tween: a tween that loops for ever plays once inside a sequence");
        // An endless tween has no end from which a length could be worked out.
        child->loops = 1;
    }
    child->nested = true;
    return true;
}
void Place(tweening::SequenceCore& seq, const Tween& tween, double start) {
    seq.items.push_back({start, tween.core(), seq.nextOrder++});
    // The length covers the child's delay and loops. Starting at 1, a child with delay 1 and
    // duration 4 raises a length of 3 to 6, while one lasting 1 second leaves it at 3.
    seq.duration = static_cast<float>(std::max<double>(seq.duration, start + tween.core()->FullDuration()));
}
}  // namespace

Sequence Sequence::Create() {
    auto core = std::make_shared<tweening::SequenceCore>();
    Register(core);
    // Replaces the default ease that Register has just set.
    core->ease = Ease::Linear;
    return Sequence(core);
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto* s = SeqOf(core_); s && Adopt(*s, tween)) {
        // Recorded before Place raises the duration. After a 2-second and a 3-second tween are
        // appended, lastStart is 2, so a joined tween runs beside the second.
        s->lastStart = s->duration;
        Place(*s, tween, s->duration);
    }
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    if (auto* s = SeqOf(core_); s && Adopt(*s, tween)) Place(*s, tween, s->lastStart);
    return *this;
}
Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    // lastStart is left alone, so a later Join still lines up with the last appended tween.
    if (auto* s = SeqOf(core_); s && Adopt(*s, tween)) Place(*s, tween, std::max(0.f, atTime));
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // Adds no item; the longer duration is what pushes later additions back, and at the end of a
    // sequence it delays completion.
    if (auto* s = SeqOf(core_)) s->duration += std::max(0.f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = SeqOf(core_)) {
        seconds = std::max(0.f, seconds);
        for (auto& item : s->items) item.start += seconds;
        for (auto& call : s->calls) call.at += seconds;
        // Moves along with the items, so a Join after this still meets its partner.
        s->lastStart += seconds;
        s->duration += seconds;
    }
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Needs no sorting: the duration is at least as late as the callbacks already placed, so
    // adding at the back keeps time order.
    if (auto* s = SeqOf(core_)) s->calls.push_back({s->duration, std::move(fn), s->nextOrder++});
    return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (auto* s = SeqOf(core_)) {
        atTime = std::max(0.f, atTime);
        s->calls.push_back({atTime, std::move(fn), s->nextOrder++});
        // A stable sort keeps callbacks at equal times in the order they were added, and Sweep
        // runs them by index.
        std::stable_sort(s->calls.begin(), s->calls.end(), [](auto& a, auto& b) { return a.at < b.at; });
        // A callback past the end lengthens the sequence, otherwise the sweep would stop before
        // reaching it.
        s->duration = std::max(s->duration, atTime);
    }
    return *this;
}

}  // namespace eng
