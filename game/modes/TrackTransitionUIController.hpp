#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/tween/Tween.hpp"

namespace eng {
class Image;
}

// The level fade: a full-screen black image faded in, held dark, and faded out around in-scene
// changes. Callers poll the two completion flags.
class TrackTransitionUIController : public eng::Behaviour {
public:
    eng::Ref<eng::Image> imageFade;
    bool fadeInCompleted = false;
    bool fadeOutCompleted = false;
    float fadeInDuration = 0.2f;
    float fadeOutDuration = 0.2f;
    float fullDarkDuration = 0.1f;

    void SetDurations(float fadeIn, float fadeOut, float dark);
    void PlayFade();

private:
    void SetAlpha(float alpha);
    eng::Tween sequence_;
};
