#include "game/frontend/LoadingUIController.hpp"

#include <memory>

#include "engine/core/Prefs.hpp"
#include "engine/core/Templates.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/ads/MDRController.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"

using eng::Routine;
using eng::WaitSeconds;
using eng::WaitUntil;

void LoadingUIController::Awake() {
    SingletonFixture<LoadingUIController>::Awake();
    if (instance.Get() != this) return;  // a duplicate, already gone
    FindCanvas();
}

void LoadingUIController::FindCanvas() {
    if (canvasGroup) return;
    // Made on first use, outside the home scene: the canvas comes from the content's template.
    if (eng::SceneObject* tpl = eng::Templates::Find(canvasTemplateName)) {
        // A root of its own, as screen canvases are drawn; it lives as long as the controller.
        eng::SceneObject* canvas = eng::Instantiate(*tpl);
        canvas->name = canvasTemplateName;
        if (dontDestroyOnLoad) eng::DontDestroyOnLoad(canvas);
        canvasGroup = canvas->GetComponentInChildren<eng::CanvasGroup>(true);
        if (eng::Transform* logo = canvas->transform().Find("Logo")) logoImage = logo->sceneObject().GetComponent<eng::Image>();
        canvas->SetActive(false);
    }
    if (!canvasGroup) eng::LogWarning("LoadingUIController: no loading canvas; transitions run without one");
}

void LoadingUIController::SetDurations(float fadeIn, float fadeOut, float dark) {
    fadeInDuration = fadeIn;
    fadeOutDuration = fadeOut;
    fullDarkDuration = dark;
}

void LoadingUIController::SetCanvasActive(bool active) {
    if (auto* group = canvasGroup.Get()) group->sceneObject().SetActive(active);
}

void LoadingUIController::Begin(float alpha, bool scene) {
    ++routines_;
    if (scene) ++sceneRoutines_;
    AdsUtility::SetBannerVisible(false);
    fadeInCompleted = false;
    fadeOutCompleted = false;
    if (auto* group = canvasGroup.Get()) {
        // A fade-out under way ends here (its routine finishes), so the canvas stays up for this one.
        if (fadeOut_.IsActive()) fadeOut_.Kill(false);
        SetCanvasActive(true);
        if (routines_ == 1) group->alpha = alpha;
        }
}

void LoadingUIController::FadeIn(float duration) {
    auto* group = canvasGroup.Get();
    if (!group || duration <= 0) {
        if (group) group->alpha = 1;
        fadeInCompleted = true;
        return;
    }
    eng::Ref<LoadingUIController> self(this);
    eng::Tween::Fade(*group, 1, duration).OnComplete([self] {
        if (auto* me = self.Get()) me->fadeInCompleted = true;
    });
}

void LoadingUIController::FadeOut(std::function<void()> completion, bool scene, float delay) {
    eng::Ref<LoadingUIController> self(this);
    // Shared, so the step outlives the tween callback that runs it.
    auto finish = std::make_shared<std::function<void()>>([self, completion = std::move(completion), scene] {
        if (auto* me = self.Get()) {
            me->fadeOutCompleted = true;
            --me->routines_;
            if (scene) --me->sceneRoutines_;
            if (me->routines_ == 0) {
                me->SetCanvasActive(false);
                AdsUtility::SetBannerVisible(true);
            }
        }
        if (completion) completion();
    });
    auto* group = canvasGroup.Get();
    if (!group || routines_ > 1) {
        // Another routine still needs the dark screen: this one ends without fading it.
        (*finish)();
        return;
    }
    // OnKill: the routine also ends when a new one takes the canvas over mid-fade.
    fadeOut_ = eng::Tween::Fade(*group, 0, fadeOutDuration).SetDelay(delay).OnKill([finish] {
        auto keep = finish;
        (*keep)();
    });
}

namespace {
// Routines wait on raw pointers to what their frame keeps: a waiting predicate must own nothing.
// Asks for the interstitial; the flag turns true when its close step has run (at once without an ad).
std::shared_ptr<bool> AskInterstitial(const std::string& placement) {
    auto closed = std::make_shared<bool>(false);
    eng::Log("Loading screen asks for an interstitial at \"" + placement + "\"");
    AdsUtility::ShowInterstitial(placement, [closed] { *closed = true; });
    return closed;
}
}  // namespace

// ---------------------------------------------------------------- boot splash

void LoadingUIController::PlayStartLoadingWithSceneTransition(float delay, int sceneIndex,
                                                              std::function<void()> completion) {
    StartRoutine(StartLoadingWithSceneTransition(delay, sceneIndex, std::move(completion)));
}

Routine LoadingUIController::StartLoadingWithSceneTransition(float delay, int sceneIndex,
                                                             std::function<void()> completion) {
    Begin(1, true);
    if (auto* logo = logoImage.Get()) logo->fillAmount = 0;
    co_await WaitSeconds(delay);
    if (auto* logo = logoImage.Get()) eng::Tween::FillAmount(*logo, 1, delay - 0.5f).SetDelay(0.5f);
    if (eng::Prefs::HasKey(firstOpenKey)) {
        if (!Mediora::MDRController::showAppOpen) {
            Mediora::MDRController::showAppOpen = true;
            co_await WaitSeconds(2);
            auto closed = std::make_shared<bool>(false);
            eng::Log(std::string("Loading screen asks for an app-open ad at \"") + appOpenPlacement + "\"");
            Mediora::MDRController::ShowAppOpenAds([closed] { *closed = true; }, appOpenPlacement, false);
            co_await WaitUntil([flag = closed.get()] { return *flag; });
        }
        FadeOut(std::move(completion), true);
        co_return;
    }
    eng::Prefs::SetInt(firstOpenKey, 1);
    const UserData* user = UserData::current.get();
    if (RemoteConfigControl::forcePlayFirstSession && user && user->session == 1 && user->levelTrack == 1) {
        // A new player goes straight into the first level: no mode change, no interstitial, no dark hold.
        TrackGamePlay::trackLevelIndex = 0;
        if (eng::SceneManager::Has(sceneIndex)) {
            auto load = eng::SceneManager::LoadSceneAsync(sceneIndex);
            co_await WaitUntil([op = load.get()] { return op->isDone; });
        } else {
            eng::LogError("LoadingUIController: no scene " + std::to_string(sceneIndex) + " to start in");
        }
    }
    FadeOut(std::move(completion), true);
}

// ---------------------------------------------------------------- scene transition

void LoadingUIController::PlayLoadingSceneTransition(int index, std::string placement) {
    if (sceneRoutines_ > 0) {
        eng::Log("LoadingUIController: a scene change is already running; the load of scene " +
                 std::to_string(index) + " at \"" + placement + "\" is dropped");
        return;
    }
    if (!eng::SceneManager::Has(index)) {
        eng::LogError("LoadingUIController: no scene " + std::to_string(index) + " to load");
        return;
    }
    StartRoutine(LoadingSceneTransition(index, std::move(placement)));
}

Routine LoadingUIController::LoadingSceneTransition(int index, std::string placement) {
    Begin(0, true);
    FadeIn(fadeInDuration);
    co_await WaitUntil([this] { return fadeInCompleted; });
    auto load = eng::SceneManager::LoadSceneAsync(index);
    co_await WaitUntil([op = load.get()] { return op->isDone; });
    co_await WaitSeconds(fullDarkDuration);
    const UserData* user = UserData::current.get();
    // The first run after install sees no interstitial on the way into play.
    if ((user && user->session > 1) || index == 0) {
        auto closed = AskInterstitial(placement);
        co_await WaitUntil([flag = closed.get()] { return *flag; });
    }
    FadeOut({}, true);
}

// ---------------------------------------------------------------- level transition

void LoadingUIController::PlayLoadingLevelTransition(std::function<void()> onTransition, std::string placement,
                                                     bool isFreeMode) {
    StartRoutine(LoadingLevelTransition(std::move(onTransition), std::move(placement), isFreeMode));
}

Routine LoadingUIController::LoadingLevelTransition(std::function<void()> onTransition, std::string placement,
                                                    bool isFreeMode) {
    Begin(0, false);
    FadeIn(isFreeMode ? 0 : fadeInDuration);
    co_await WaitSeconds(fadeInDuration + fullDarkDuration);
    auto closed = AskInterstitial(placement);
    co_await WaitUntil([flag = closed.get()] { return *flag; });
    if (onTransition) onTransition();
    FadeOut({}, false);
}

// ---------------------------------------------------------------- older splash

void LoadingUIController::PlayStartLoading(float delay, std::function<void()> completion) {
    StartRoutine(StartLoading(delay, std::move(completion)));
}

Routine LoadingUIController::StartLoading(float delay, std::function<void()> completion) {
    Begin(1, false);
    if (auto* logo = logoImage.Get()) {
        logo->fillAmount = 0;
        eng::Tween::FillAmount(*logo, 1, delay - 0.5f).SetDelay(0.5f);
    }
    FadeOut(std::move(completion), false, delay);
    co_return;
}
