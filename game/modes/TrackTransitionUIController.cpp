/*
 * Plays the fade as one sequence: to black, a dark hold, then back to clear, after which the image
 * is switched off. PlayFade reads the durations while building the sequence, so SetDurations must
 * come before it.
 */
#include "game/modes/TrackTransitionUIController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"

void TrackTransitionUIController::SetDurations(float fadeIn, float fadeOut, float dark) {
    fadeInDuration = fadeIn;
    fadeOutDuration = fadeOut;
    fullDarkDuration = dark;
}

void TrackTransitionUIController::SetAlpha(float alpha) {
    if (auto* image = imageFade.Get()) image->color = eng::Color(0, 0, 0, alpha);
}

void TrackTransitionUIController::PlayFade() {
    fadeInCompleted = fadeOutCompleted = false;
    // A fade still running is killed, since its steps would go on writing the alpha and set the
    // flags just cleared.
    sequence_.Kill();
    eng::Image* image = imageFade.Get();
    if (image) image->sceneObject().SetActive(true);
    SetAlpha(0);
    eng::Ref<TrackTransitionUIController> self(this);
    auto set = [self](float a) {
        if (auto* s = self.Get()) s->SetAlpha(a);
    };
    eng::Sequence s = eng::Sequence::Create();
    // Without a fade-in time the screen is black at once, and fadeInCompleted is already true when
    // PlayFade returns.
    if (fadeInDuration > 0) {
        s.Append(eng::Tween::Value(0, 1, fadeInDuration, set));
        s.AppendCallback([self] {
            if (auto* c = self.Get()) c->fadeInCompleted = true;
        });
    } else {
        SetAlpha(1);
        fadeInCompleted = true;
    }
    s.AppendInterval(fullDarkDuration);
    s.Append(eng::Tween::Value(1, 0, fadeOutDuration, set));
    s.AppendCallback([self] {
        auto* c = self.Get();
        if (!c) return;
        c->fadeOutCompleted = true;
        if (auto* i = c->imageFade.Get()) i->sceneObject().SetActive(false);
    });
    s.SetTarget(*this);
    sequence_ = s;
}
