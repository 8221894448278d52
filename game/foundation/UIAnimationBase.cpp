/*
 * Kills the stored tween if it is active, then clears the handle.
 */
#include "game/foundation/UIAnimationBase.hpp"

void UIAnimationBase::StopTween() {
    if (tween.IsActive()) tween.Kill();
    tween = eng::Tween();
}
