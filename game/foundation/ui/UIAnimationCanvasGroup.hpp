#pragma once
#include "engine/ui/CanvasGroup.hpp"
#include "game/foundation/ui/UIAnimationBase.hpp"

// Fades a canvas group, keeping it from taking touches meanwhile when `disableTouch`.
class UIAnimationCanvasGroup : public UIAnimationBase {
public:
    eng::Ref<eng::CanvasGroup> canvasGroup;
    float startValue = 0;  // 0..1
    float endValue = 1;    // 0..1
    bool disableTouch = true;

    eng::Tween PlayTween() override;

private:
    void RestoreTouch();

    // The interactable state from before this animation took touches away. A replay while the
    // animation still holds them keeps it, and the state comes back when the tween ends or is killed.
    bool rememberedInteractable = true;
    bool holdsTouch = false;
    int playCount = 0;
};
