/*
 * Runs the map screen, which shows either the choice of modes or the level strip of one mode.
 * Awake ties each strip's tiles, sizes and callback together and lays the strips out from the
 * counters in the user record, so the other methods find strips only after it. Show and the Select
 * methods end in SetState, which swaps the visible parts, restores the strip's saved scroll and
 * moves the tiles in. A tile click switches the map off and passes on the level index. Hide steps
 * back from a strip to the modes, and from there closes the map.
 */
#include "game/frontend/map/MapUIController.hpp"

#include <string>

#include "engine/core/Resources.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/audio/OneShotUIAudioHandler.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/foundation/ui/UIAnimationBase.hpp"
#include "game/foundation/ui/UIAnimationCanvasGroup.hpp"
#include "game/frontend/map/LevelUIFrame.hpp"
#include "game/frontend/map/ModeUIFrame.hpp"
#include "game/modes/FreeModeLevel.hpp"
#include "game/modes/RaceModeLevel.hpp"
#include "game/modes/TrackLevel.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"

namespace {
// How each strip is laid out and filled, in the order Track, Ramp, Free, Race.
struct StripRule {
    int UserData::*counter;
    float gap;
    float tileY;
    const char* title;
    // Takes the level number counted from 1, not the tile index.
    int (*cash)(int level);
    bool centre;  // the saved scroll centres the current tile
};
// Rows are found by a strip's position in strips_, so both tables must keep the same order.
constexpr StripRule kRules[] = {
    {&UserData::levelTrack, 30, 0, "TRACK ", &TrackCommonData::GetRewardCashForLevel, true},
    {&UserData::levelRamp, 50, 50, "TRACK ", &TrackCommonData::GetRewardCashForLevel, true},
    {&UserData::levelFree, 50, 50, "FREE ", &TrackCommonData::GetRewardCashForLevelFree, true},
    {&UserData::levelRace, 50, 50, "RACE ", &TrackCommonData::GetRewardCashForLevelRace, false},
};

// Without a user record the counter reads 1: the first tile is open and the second is on offer.
int Counter(int UserData::*counter) { return UserData::current ? UserData::current.get()->*counter : 1; }

// The level's own data, when its template is in the list.
template <class Level>
const TrackCommonData* LevelData(const std::vector<eng::Ref<Level>>* list, size_t i) {
    // Null also covers an empty slot and a template without the component; the tile then shows 0
    // diamonds and keeps its own sprite.
    if (!list || i >= list->size()) return nullptr;
    const Level* level = (*list)[i].Get();
    return level ? level->sceneObject().template GetComponent<TrackCommonData>() : nullptr;
}
}  // namespace

MapUIController::Strip* MapUIController::StripOf(State s) {
    for (auto& strip : strips_)
        if (strip.state == s) return &strip;
    // Reached for SelectMode, which has no strip, and for any state before Awake has filled
    // strips_.
    return nullptr;
}

void MapUIController::Awake() {
    // A second pass would add another click handler to each tile, and one press would then invoke
    // the callback twice.
    if (setUp_) return;
    setUp_ = true;
    if (!trackDataManager) trackDataManager = eng::Resources::Load<TrackDataManager>("TrackDataManager");
    // The entries point at members of this controller, so what SetUpStrip and Hide write through
    // them lands in the public fields. Track comes first because its set-up fills trackViewSize,
    // which the centring of the strips reads.
    strips_ = {
        {State::SelectTrack, &levelFrameTracks, &scrollTrack, &trackViewSize, &frameTrackScrollContentSize,
         &frameTrackScrollAnchoredPos, &OnTrackSelected},
        {State::SelectRamp, &levelFrameRamps, &scrollRamp, &rampViewSize, &frameRampScrollContentSize,
         &frameRampScrollAnchoredPos, &OnRampSelected},
        {State::SelectFree, &levelFrameFrees, &scrollTerrian, &freeViewSize, &frameFreeScrollContentSize,
         &frameFreeScrollAnchoredPos, &OnFreeSelected},
        {State::SelectRace, &levelFrameRaces, &scrollRace, &raceViewSize, &frameRaceScrollContentSize,
         &frameRaceScrollAnchoredPos, &OnRaceSelected},
    };
    // Read before the strips are set up, because ScrollPosition falls back on it when there is no
    // viewport.
    if (auto* canvas = canvasRectTransform.Get()) canvasSize = canvas->size();
    for (size_t i = 0; i < strips_.size(); ++i) SetUpStrip(strips_[i], static_cast<int>(i));
}

float MapUIController::ScrollPosition(const Strip& strip, int counter, bool centre) const {
    const auto& tiles = *strip.tiles;
    auto* first = tiles.empty() ? nullptr : tiles.front().Get();
    auto* firstRect = first ? first->rectTransform.Get() : nullptr;
    if (!firstRect) return 0;
    // The rule comes from the strip's address, so the argument must be an element of strips_, not
    // a copy.
    const StripRule& rule = kRules[&strip - strips_.data()];
    const float x0 = firstRect->anchoredPosition().x, w = firstRect->sizeDelta().x;
    // Left edge of the current tile. With x0 = 100, w = 300, gap 30 and counter 4 it is 100 + 330
    // * 3 = 1090; centring a 300-wide tile in a 1920-wide view takes off 810, leaving 280. Callers
    // store the negative, as the content moves left.
    float p = x0 + (w + rule.gap) * float(counter - 1);
    if (centre) p -= ((viewportRectTransform ? viewportRectTransform->size().x : canvasSize.x) - trackViewSize.x) * 0.5f;
    // The lower bound first, then the upper, which is negative for a strip narrower than the view.
    const float upper = strip.contentSize->x - (scrollContent ? scrollContent->size().x : 0) * 0.5f;
    // Content 500 wide in a rect 1920 wide gives upper = 500 - 960 = -460, so p ends at -460. In
    // the opposite order 0 would win.
    if (p < 0) p = 0;
    if (p > upper) p = upper;
    return p;
}

void MapUIController::SetUpStrip(Strip& strip, int stripIndex) {
    const StripRule& rule = kRules[stripIndex];
    auto& tiles = *strip.tiles;
    LevelUIFrame* first = tiles.empty() ? nullptr : tiles.front().Get();
    eng::RectTransform* firstRect = first ? first->rectTransform.Get() : nullptr;
    if (!firstRect) return;  // a mode without levels has no strip
    const float x0 = firstRect->anchoredPosition().x, w = firstRect->sizeDelta().x;
    const int k = static_cast<int>(tiles.size());
    *strip.tileSize = firstRect->sizeDelta();
    // The height is kept; the width counts x0 at both ends. Three tiles of 300 with gap 30 and x0
    // = 100 need 60 + 200 + 900 = 1160. It must be stored before ScrollPosition runs, which takes
    // its upper bound from it.
    const float height = scrollContent ? scrollContent->sizeDelta().y : 0;
    *strip.contentSize = {float(k - 1) * rule.gap + 2 * x0 + w * float(k), height};
    const int c = Counter(rule.counter);
    for (int i = 0; i < k; ++i) {
        LevelUIFrame* tile = tiles[size_t(i)].Get();
        if (!tile) continue;
        const int n = i + 1;
        tile->index = i;
        if (auto* rt = tile->rectTransform.Get()) {
            rt->SetAnchoredPosition({x0 + (w + rule.gap) * float(i), rule.tileY});
            rt->transform().SetLocalScale(eng::Vector3(1));
        }
        // With c = 3, tiles 0 to 2 are open, tile 3 is locked but offered for a video, and the
        // rest are locked without an offer.
        tile->SetLock(i >= c);
        tile->SetUnlockable(i == c);
        const TrackCommonData* data = nullptr;
        if (trackDataManager) {
            switch (strip.state) {
                case State::SelectTrack: data = LevelData(&trackDataManager->trackLevels, size_t(i)); break;
                case State::SelectRamp: data = LevelData(&trackDataManager->rampLevels, size_t(i)); break;
                case State::SelectFree: data = LevelData(&trackDataManager->freeLevels, size_t(i)); break;
                default: data = LevelData(&trackDataManager->raceLevels, size_t(i)); break;
            }
        }
        tile->SetData(rule.title + std::to_string(n), rule.cash(n), data ? data->rewardDiamond : 0);
        if (data && data->frameIcon)
            if (auto* image = tile->image.Get()) image->sprite = data->frameIcon;
        tile->next = i + 1 < k ? tiles[size_t(i + 1)] : eng::Ref<LevelUIFrame>{};
        if (auto* button = tile->button.Get()) {
            eng::Ref<MapUIController> self(this);
            // A raw pointer into this controller, used only after the Ref has shown that the map
            // still exists.
            eng::Callback<int>* selected = strip.selected;
            button->onClick.Add([self, selected, i] {
                MapUIController* map = self.Get();
                if (!map) return;
                // The map goes off without Hide: OnHide is not invoked and state stays on this
                // strip, so a later Show opens the strip again.
                map->sceneObject().SetActive(false);
                selected->Invoke(i);
            });
        }
    }
    *strip.scrollPos = {-ScrollPosition(strip, c, rule.centre), 0};
}

void MapUIController::CalculateScrollPosition() {
    // Race is left out, so its scroll stays as SetUpStrip or Hide last stored it.
    for (State s : {State::SelectTrack, State::SelectFree, State::SelectRamp})
        if (Strip* strip = StripOf(s)) {
            const StripRule& rule = kRules[strip - strips_.data()];
            *strip->scrollPos = {-ScrollPosition(*strip, Counter(rule.counter), true), 0};
        }
}

void MapUIController::Show() {
    float delay = 0.4f;
    // Only a map that was off gets the opening steps; one already up just changes its view, with
    // the fixed delay of 0.4.
    if (!sceneObject().activeSelf()) {
        sceneObject().SetActive(true);
        // Hide closes the map by playing the fade on this group, so its alpha is put back before
        // the map shows again.
        if (auto* fade = fadeOutAnimation.Get())
            if (auto* group = fade->canvasGroup.Get()) group->alpha = 1;
        OnShow.Invoke();
        Block(showBlockDuration);
        for (auto& a : showAnimations)
            if (auto* anim = a.Get()) anim->PlayTween();
        delay = trackFrameDelay;
    }
    SetState(state, delay);
    if (auto* sound = OneShotUIAudioHandler::current.Get()) sound->PlayPopupShow();
}

void MapUIController::AnimateIn(eng::RectTransform& rect, eng::CanvasGroup* group, float& delay) {
    // delay belongs to the caller and grows with each call, which staggers the tiles: from 0.4
    // with an interval of 0.05 they start at 0.45, 0.5 and so on.
    delay += trackFrameInterval;
    eng::Tween::Kill(rect, true);
    if (group) {
        eng::Tween::Kill(*group, true);
        group->alpha = 0;
        eng::Tween::Fade(*group, 1, trackFrameDuration).SetDelay(delay);
    }
    rect.transform().SetLocalScale(eng::Vector3(trackFrameScale));
    eng::Tween::Scale(rect.transform(), 1.f, trackFrameDuration).SetDelay(delay).SetEase(ease);
    // The resting place is wherever the kill above left the rect, so it has to be read after the
    // kill and before the shift.
    const eng::Vector2 home = rect.anchoredPosition();
    rect.SetAnchoredPosition(home + trackFrameTranslation);
    eng::Tween::AnchorPos(rect, home, trackFrameDuration).SetDelay(delay).SetEase(ease);
}

void MapUIController::SetState(State s, float delay) {
    state = s;
    const bool modes = s == State::SelectMode;
    auto active = [](eng::Ref<eng::SceneObject>& o, bool on) {
        if (auto* object = o.Get()) object->SetActive(on);
    };
    active(titleMode, modes);
    active(scrollMode, modes);
    active(titleLevel, !modes);
    // In the mode view no strip matches s, so all of them go off.
    for (auto& strip : strips_) active(*strip.scroll, strip.state == s);
    auto* content = scrollContent.Get();
    if (modes) {
        if (content) content->SetAnchoredPosition({0, 0});
        // Sized before the tiles move in, so they tween to their places in the final layout.
        if (content) content->SetSizeDelta({1905, content->sizeDelta().y});
        // The track counter alone opens the other modes; their own counters only feed the progress
        // shown on the frames.
        const int level = Counter(&UserData::levelTrack);
        const int thresholds[] = {0, RemoteConfigControl::trackLevelToUnlockGTMode,
                                  RemoteConfigControl::trackLevelToUnlockFreeMode,
                                  RemoteConfigControl::trackLevelToUnlockRaceMode};
        const int counters[] = {level, Counter(&UserData::levelRamp), Counter(&UserData::levelFree),
                                Counter(&UserData::levelRace)};
        const int totals[] = {trackTotal, rampTotal, freeTotal, raceTotal};
        for (size_t i = 0; i < frameModes.size() && i < 4; ++i) {
            ModeUIFrame* frame = frameModes[i].Get();
            if (!frame) continue;
            // Track is never locked. With a threshold of 5, a mode is locked at track level 4 and
            // open at 5.
            if (i > 0 && level < thresholds[i]) frame->Lock(thresholds[i]);
            else frame->Unlock();
            if (auto* rt = frame->rectTransform.Get()) AnimateIn(*rt, frame->canvasGroup.Get(), delay);
            frame->SetData(counters[i], totals[i]);
        }
        return;
    }
    Strip* strip = StripOf(s);
    if (!strip) return;
    if (content) content->SetAnchoredPosition(*strip->scrollPos);
    if (content) content->SetSizeDelta({strip->contentSize->x, content->sizeDelta().y});
    // Read after the saved scroll is applied, since the test below needs the tiles' places in the
    // view.
    const float contentX = content ? content->anchoredPosition().x : 0;
    for (auto& ref : *strip->tiles) {
        LevelUIFrame* tile = ref.Get();
        auto* rt = tile ? tile->rectTransform.Get() : nullptr;
        if (!rt) continue;
        const float a = contentX + rt->anchoredPosition().x;
        // Tiles out of view are skipped and add no delay, so the stagger starts at the first one
        // in range. The left margin is two tile widths: with 300-wide tiles, a = -599 still
        // animates and a = -600 does not.
        if (a + strip->tileSize->x + rt->sizeDelta().x > 0 && a < canvasSize.x)
            AnimateIn(*rt, tile->canvasGroup.Get(), delay);
    }
}

void MapUIController::SelectMode(State s, const char* event) {
    prevState = state;
    // Set before Show, which hands state on to SetState.
    state = s;
    Show();
    AppEventTracker::PushEvent_SelectMode(event);
}
void MapUIController::SelectTrackMode() { SelectMode(State::SelectTrack, "select_mode_career"); }
void MapUIController::SelectRampMode() { SelectMode(State::SelectRamp, "select_mode_gt"); }
void MapUIController::SelectFreeMode() { SelectMode(State::SelectFree, "select_mode_free"); }
void MapUIController::SelectRaceMode() { SelectMode(State::SelectRace, "select_mode_race"); }

void MapUIController::Hide() {
    if (state != State::SelectMode) {
        // Saved before Show, because the mode view moves the content back to 0; SetState restores
        // this place when the strip is opened again.
        if (Strip* strip = StripOf(state); strip && scrollContent) *strip->scrollPos = scrollContent->anchoredPosition();
        prevState = state;
        state = State::SelectMode;
        Show();
        return;
    }
    // Listeners hear of the closing before the fade starts, while the map is still active.
    OnHide.Invoke();
    Block(hideBlockDuration);
    UIAnimationCanvasGroup* fade = fadeOutAnimation.Get();
    eng::CanvasGroup* group = fade ? fade->canvasGroup.Get() : nullptr;
    if (!fade) {
        sceneObject().SetActive(false);
        return;
    }
    if (group) group->interactable = true;
    eng::Ref<MapUIController> self(this);
    eng::Ref<eng::CanvasGroup> groupRef(group);
    // The map and its group are checked separately, as either may be gone when the fade ends.
    fade->PlayTween().OnComplete([self, groupRef] {
        if (auto* map = self.Get()) map->sceneObject().SetActive(false);
        if (auto* g = groupRef.Get()) g->interactable = true;
    });
}

void MapUIController::HideButtonClicked() {
    const UserData* user = UserData::current.get();
    // No record, or a first session with track counter at most 1 and free counter below 2. Such a
    // player closes the map without an interstitial, as does anyone stepping back from a strip to
    // the modes.
    const bool newcomer = !user || (user->session <= 1 && user->levelTrack <= 1 && user->levelFree < 2);
    if (state != State::SelectMode || newcomer) {
        Hide();
        return;
    }
    eng::Ref<MapUIController> self(this);
    // The map stays up until the ad's callback runs, and Hide then closes it from the mode view.
    AdsUtility::ShowInterstitial("exit_trackview", [self] {
        if (auto* map = self.Get()) map->Hide();
    });
}
