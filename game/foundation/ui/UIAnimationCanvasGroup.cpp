/*
 * Sets the start alpha, fades to the end value and, if asked, holds the group non-interactable
 * until the latest tween ends.
 */
#include "game/foundation/ui/UIAnimationCanvasGroup.hpp"

eng::Tween UIAnimationCanvasGroup::PlayTween() {
    auto* group = Required(canvasGroup, "canvas group");
    if (!group) return {};
    group->alpha = startValue;
    tween = eng::Tween::Fade(*group, endValue, duration).SetEase(curve).SetDelay(delay);
    if (disableTouch) {
        // On a replay the group is already non-interactable, and reading it again would lose the
        // remembered state.
        if (!holdsTouch) rememberedInteractable = group->interactable;
        group->interactable = false;
        holdsTouch = true;
        // If play 1 is killed after play 2 has begun, its number no longer matches the count and
        // touches stay off.
        int play = ++playCount;
        eng::Ref<UIAnimationCanvasGroup> self(this);
        // Runs on completion and on a kill alike; only the latest play gives touches back.
        tween.OnKill([self, play] {
            if (auto* a = self.Get(); a && a->playCount == play) a->RestoreTouch();
        });
    }
    return tween;
}

void UIAnimationCanvasGroup::RestoreTouch() {
    if (!holdsTouch) return;
    holdsTouch = false;
    if (auto* group = canvasGroup.Get()) group->interactable = rememberedInteractable;
}
