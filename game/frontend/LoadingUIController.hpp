#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/tween/Tween.hpp"
#include "game/foundation/events/SingletonFixture.hpp"

namespace eng {
class CanvasGroup;
class Image;
}  // namespace eng

// The full-screen loading canvas every scene and level change passes through: the boot splash, the
// scene transition (load behind a dark hold and an interstitial) and the level transition. It lives
// for the whole run, so a transition started in one scene ends in the next.
class LoadingUIController : public SingletonFixture<LoadingUIController> {
public:
    static constexpr const char* firstOpenKey = "First_Open";
    static constexpr const char* appOpenPlacement = "APPOPENAD_OPEN_GAME";
    // The content template a controller made on first use builds its canvas from.
    static constexpr const char* canvasTemplateName = "LoadingCanvas";

    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Image> logoImage;
    bool fadeInCompleted = false;
    bool fadeOutCompleted = false;
    float fadeInDuration = 0.3f;
    float fadeOutDuration = 0.3f;
    float fullDarkDuration = 1.5f;

    void Awake() override;

    // The first start: `delay` seconds of splash, then the app-open ad (later starts) or, for a new
    // player the remote config sends straight into play, the track scene `sceneIndex`.
    void PlayStartLoadingWithSceneTransition(float delay, int sceneIndex, std::function<void()> completion);
    // Fade in, load build scene `index`, hold dark, the interstitial at `placement`, fade out. Dropped
    // while another scene change runs.
    void PlayLoadingSceneTransition(int index, std::string placement);
    // Fade in (at once when `isFreeMode`), hold dark, the interstitial, `onTransition`, fade out.
    void PlayLoadingLevelTransition(std::function<void()> onTransition, std::string placement, bool isFreeMode);
    // The older splash: fill the logo and fade out after `delay`.
    void PlayStartLoading(float delay, std::function<void()> completion);
    void SetDurations(float fadeIn, float fadeOut, float dark);

    bool IsSceneTransitionRunning() const { return sceneRoutines_ > 0; }
    int RunningRoutines() const { return routines_; }

private:
    eng::Routine StartLoadingWithSceneTransition(float delay, int sceneIndex, std::function<void()> completion);
    eng::Routine LoadingSceneTransition(int index, std::string placement);
    eng::Routine LoadingLevelTransition(std::function<void()> onTransition, std::string placement, bool isFreeMode);
    eng::Routine StartLoading(float delay, std::function<void()> completion);
    // Banner off, flags cleared, canvas up at `alpha`.
    void Begin(float alpha, bool scene);
    void FadeIn(float duration);
    // The routine's end. The canvas goes down and the banner comes back only with the last routine.
    void FadeOut(std::function<void()> completion, bool scene, float delay = 0);
    void SetCanvasActive(bool active);
    void FindCanvas();
    eng::Tween fadeOut_;
    int routines_ = 0;
    int sceneRoutines_ = 0;
};
