/*
 * Brings in the fail screen and reports the player's choice. The title fades in at once, while the
 * buttons wait half a second, then fade and slide into place. Replay and BackHome hide the screen,
 * invoke their callback and, outside free mode, push an analytics event.
 */
#include "game/modes/screens/TrackFailUIController.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/analytics/AppEventTracker.hpp"

void TrackFailUIController::Show() {
    SetActive(true);
    if (auto* group = buttonCanvasGroup.Get()) {
        group->alpha = 0;
        // The buttons ignore input until their fade completes, 0.75 s after Show, so an early tap
        // cannot choose for the player.
        group->interactable = group->blocksRaycasts = false;
        eng::Ref<eng::CanvasGroup> ref(group);
        eng::Tween::Fade(*group, 1, 0.25f).SetDelay(0.5f).SetTarget(*group).OnComplete([ref] {
            if (auto* g = ref.Get()) g->interactable = g->blocksRaycasts = true;
        });
        if (auto* rect = group->sceneObject().GetComponent<eng::RectTransform>()) {
            const eng::Vector2 place = rect->anchoredPosition();
            // Starts 30 units off along y and returns to the recorded place in step with the fade.
            rect->SetAnchoredPosition(place + eng::Vector2(0, 30));
            eng::Tween::AnchorPos(*rect, place, 0.25f).SetDelay(0.5f).SetTarget(*rect);
        }
    }
    if (auto* title = titleCanvasGroup.Get()) {
        title->alpha = 0;
        eng::Tween::Fade(*title, 1, 0.4f).SetTarget(*title);
    }
}

void TrackFailUIController::Replay() {
    Hide();
    OnReplay.Invoke();
    if (!TrackLevelGlobalEvent::isFreeMode) AppEventTracker::PushEvent_EntryClick("retry", TrackGamePlay::gameMode);
}

void TrackFailUIController::BackHome() {
    Hide();
    OnBackHome.Invoke();
    if (!TrackLevelGlobalEvent::isFreeMode) AppEventTracker::PushEvent_EntryClick("home_fail", TrackGamePlay::gameMode);
}
