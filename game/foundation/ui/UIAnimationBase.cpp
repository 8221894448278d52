/*
 * Ends the tween held for the derived animations and words their warning about an unset reference.
 */
#include "game/foundation/ui/UIAnimationBase.hpp"

#include "engine/core/Log.hpp"

void UIAnimationBase::StopTween() {
    if (tween.IsActive()) tween.Kill();
    tween = eng::Tween();
}

void UIAnimationBase::WarnMissing(const char* what) const {
    eng::LogWarning(name() + ": the UI animation has no " + what);
}
