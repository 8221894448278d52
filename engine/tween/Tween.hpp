#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CloneContext.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Types.hpp"
#include "engine/tween/Ease.hpp"

namespace eng {

class Transform;
class RectTransform;
class CanvasGroup;
class Graphic;
class Image;

enum class LoopType { Restart, Yoyo };

namespace tweening {

// What a tween animates: it dies with it, and kill-by-target finds it.
struct Target {
    const void* key = nullptr;
    Ref<Object> object;                 // a scene object or component
    std::weak_ptr<const void> asset;    // a shared asset (a material)
    bool isAsset = false;
    bool Alive() const;
};

// The state and timeline of one tween or sequence.
class Core : public std::enable_shared_from_this<Core> {
public:
    virtual ~Core() = default;

    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    std::optional<AnimationCurve> curve;
    float timeScale = 1;
    bool ignoreTimeScale = false;
    bool autoKill = true;
    std::string id;
    Target target;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    double elapsed = 0;  // including the delay
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool playing = true;
    bool nested = false;  // driven by a sequence
    int skipFrame = -1;   // made during this frame before the tweens ran: starts next frame
    int completedLoops = 0;

    // Length with the delay and every loop; a loop for ever counts once.
    double FullDuration() const;
    // Moves to `time` (delay included) and runs what it passes.
    void GoTo(double time);
    void Advance(double dt) { GoTo(elapsed + dt); }
    void Kill(bool complete);
    void Restart();

protected:
    virtual void Startup() {}
    // Shows the point `position` seconds into a loop; `loop` is the loop's index.
    virtual void Render(float position, int loop) = 0;
    virtual void OnKilled() {}
    virtual void OnRewound() {}

    float Eased(float fraction) const;
    int lastLoop_ = -1;
};

}  // namespace tweening

// A handle to a tween in the tween module. Setters chain: Tween::AnchorPos(rect, to, 0.3f).SetEase(
// Ease::OutBack).SetDelay(0.1f).OnComplete(...). A tween starts on its own at the next tween phase
// after it is made (after Update), eases with Tween::defaultEase unless told otherwise, and dies when
// it completes, is killed, or its target is destroyed. A handle copied by Instantiate comes out empty.
class Tween {
public:
    static constexpr Ease defaultEase = Ease::OutQuad;

    Tween() = default;
    Tween(const Tween& other) : core_(CloneContext::Current() ? nullptr : other.core_) {}
    Tween& operator=(const Tween& other) = default;
    Tween(Tween&&) noexcept = default;
    Tween& operator=(Tween&&) noexcept = default;

    // Still alive: neither completed (with auto-kill), killed nor left without its target.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool valid() const { return static_cast<bool>(core_); }
    float Duration() const { return core_ ? core_->duration : 0.f; }
    float Elapsed() const;

    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // -1 loops for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on real time, whatever the time scale.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    Tween& SetTimeScale(float scale);
    Tween& SetId(std::string id);
    // Without auto-kill a completed tween stays, to be restarted.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTarget(Object& target);

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    // Runs once when the tween dies, however it dies (completion included).
    Tween& OnKill(std::function<void()> fn);

    // With `complete`, jumps to the end first (running the completion).
    void Kill(bool complete = false);
    void Pause();
    void Play();
    void Restart();

    // ---- tweens of a target's property
    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    // Rotations take the shortest way to the target.
    static Tween Rotate(Transform& t, Vector3 eulerTo, float duration);
    static Tween LocalRotate(Transform& t, Vector3 eulerTo, float duration);
    static Tween RotateTo(Transform& t, Quaternion to, float duration);
    static Tween LocalRotateTo(Transform& t, Quaternion to, float duration);
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration);
    static Tween AnchorPos(RectTransform& rect, Vector2 to, float duration);
    static Tween AnchorPosX(RectTransform& rect, float to, float duration);
    static Tween AnchorPosY(RectTransform& rect, float to, float duration);
    static Tween Fade(CanvasGroup& group, float to, float duration);
    static Tween Fade(Graphic& graphic, float alpha, float duration);
    static Tween ColorTo(Graphic& graphic, Color to, float duration);
    static Tween FillAmount(Image& image, float to, float duration);

    // Any value by getter and setter; `target` (optional) ties the tween's life to an object.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                    Object* target = nullptr);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                    float duration, Object* target = nullptr);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                    float duration, Object* target = nullptr);
    static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 to,
                    float duration, Object* target = nullptr);
    static Tween To(std::function<eng::Color()> getter, std::function<void(eng::Color)> setter, eng::Color to,
                    float duration, Object* target = nullptr);

    // A named value of a shared asset (a material property): dies with the asset.
    static Tween NamedFloat(std::weak_ptr<const void> owner, std::string name,
                            std::function<float(const std::string&)> getter,
                            std::function<void(const std::string&, float)> setter, float to, float duration);
    static Tween NamedColor(std::weak_ptr<const void> owner, std::string name,
                            std::function<eng::Color(const std::string&)> getter,
                            std::function<void(const std::string&, eng::Color)> setter, eng::Color to,
                            float duration);
    // Material values for any material type with GetFloat/SetFloat and GetColor/SetColor by name.
    template <class M>
    static Tween MaterialFloat(const std::shared_ptr<M>& material, std::string name, float to, float duration) {
        std::weak_ptr<M> weak = material;
        return NamedFloat(
            material, std::move(name),
            [weak](const std::string& n) { auto m = weak.lock(); return m ? m->GetFloat(n) : 0.f; },
            [weak](const std::string& n, float v) { if (auto m = weak.lock()) m->SetFloat(n, v); }, to, duration);
    }
    template <class M>
    static Tween MaterialColor(const std::shared_ptr<M>& material, std::string name, eng::Color to, float duration) {
        std::weak_ptr<M> weak = material;
        return NamedColor(
            material, std::move(name),
            [weak](const std::string& n) { auto m = weak.lock(); return m ? m->GetColor(n) : eng::Color(); },
            [weak](const std::string& n, eng::Color v) { if (auto m = weak.lock()) m->SetColor(n, v); }, to,
            duration);
    }

    // A free value from `from` to `to`, handed to `onUpdate` on every step.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
    // Runs `fn` after `seconds` (a tween, so it follows the tween clock and the ignore-time-scale switch).
    static Tween DelayedCall(float seconds, std::function<void()> fn);

    // ---- the module
    // Counts of the tweens killed.
    static int Kill(const Object& target, bool complete = false);
    static int Kill(const void* target, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object& target);
    // Every tween runs on real time while this is on (a paused game keeps its menus moving).
    static void SetGlobalIgnoreTimeScale(bool ignore);
    static bool globalIgnoreTimeScale();

    // The tween module's own: a handle to a core it has registered.
    explicit Tween(std::shared_ptr<tweening::Core> core) : core_(std::move(core)) {}
    const std::shared_ptr<tweening::Core>& core() const { return core_; }

protected:
    template <class F>
    Tween& With(F f) {
        if (core_) f(*core_);
        return *this;
    }
    std::shared_ptr<tweening::Core> core_;
};

// Tweens and callbacks on one timeline: Append places after the end, Join alongside the last one,
// Insert at a time. A tween put in a sequence is driven by it alone.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

private:
    explicit Sequence(std::shared_ptr<tweening::Core> core) : Tween(std::move(core)) {}
};

}  // namespace eng
