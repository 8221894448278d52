#pragma once
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/ui/UIAnimationBase.hpp"

// Slides a rectangle between its recorded place and that place plus an offset.
class UIAnimationAnchoredPos : public UIAnimationBase {
public:
    eng::Ref<eng::RectTransform> rectTransform;
    eng::Vector2 offset{0, 0};
    bool resetOnStart = true;
    bool inverse = true;  // from the offset place back to the recorded one

    void Initialize() override;
    eng::Tween PlayTween() override;

private:
    eng::Vector2 startPosition{0, 0};
    eng::Vector2 endPosition{0, 0};
};
