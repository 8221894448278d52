#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/tween/Tween.hpp"

// A tweened UI animation that screens initialise once and play when they show or hide.
class UIAnimationBase : public eng::Behaviour {
public:
    eng::AnimationCurve curve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);  // the tween's ease
    float duration = 1;
    float delay = 0;
    eng::Tween tween;  // the running one

    virtual void Initialize() {}
    virtual eng::Tween PlayTween() = 0;
    // Kills the running tween if it is active and forgets it.
    virtual void StopTween();

protected:
    // The animated component, or null with a warning when the scene left it unset.
    template <class T>
    T* Required(const eng::Ref<T>& ref, const char* what) const {
        if (T* p = ref.Get()) return p;
        WarnMissing(what);
        return nullptr;
    }

private:
    void WarnMissing(const char* what) const;
};
