/*
 * Presents the rewards and plays the staggered entrance of the result screen, while callbacks hand
 * the tripled reward and the navigation to listeners. SetReward and SetLastChance decide which
 * elements are active, and Show animates only active ones, so both belong before Show. The x3
 * element ends its entrance by starting an endless wiggle and lifting the blocker. Each exit
 * button goes through Leave.
 */
#include "game/modes/screens/TrackCompleteUIController.hpp"

#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"

namespace {
void SetShown(eng::SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetShown(eng::Component* c, bool shown) {
    if (c) c->sceneObject().SetActive(shown);
}
}  // namespace

// SetReward and Show read these recorded values, so this has to run before either, while the
// elements still have their laid-out places and colour.
void TrackCompleteUIController::Awake() {
    if (auto* r = cashReward.Get()) cashRewardPosition = r->anchoredPosition();
    if (auto* r = diamondReward.Get()) diamondRewardPosition = r->anchoredPosition();
    if (auto* b = background.Get()) blockerTargetColor = b->color;
}

// The cash passed in is the untripled amount. With 100 and the triple still open, the texts read
// "100" and "+200"; once it has been taken, the text reads "300" and the offer is hidden.
void TrackCompleteUIController::SetReward(int cash, int diamond, bool isAllreadyGetReward) {
    rewardCash = cash;
    rewardDiamond = diamond;
    SetShown(buttonX3Reward.Get(), !isAllreadyGetReward);
    SetShown(textX3Reward.Get(), !isAllreadyGetReward);
    if (auto* t = textCashReward.Get()) t->text = std::to_string(isAllreadyGetReward ? cash * 3 : cash);
    if (auto* t = textX3Reward.Get(); t && !isAllreadyGetReward) t->text = "+" + std::to_string(2 * cash);
    if (auto* t = textDiamondReward.Get()) t->text = std::to_string(diamond);
    SetShown(diamondReward.Get(), diamond > 0);
    // With no diamonds beside it, the cash moves to x 0 and keeps its recorded height; otherwise
    // it returns to its recorded place.
    if (auto* r = cashReward.Get())
        r->SetAnchoredPosition(diamond > 0 ? cashRewardPosition : eng::Vector2(0, cashRewardPosition.y));
}

void TrackCompleteUIController::SetLastChance(bool flag) {
    SetShown(retry.rect.Get(), flag);
    SetShown(nextCharacter.rect.Get(), !flag);
}

void TrackCompleteUIController::X3RewardButtonClicked() {
    eng::Ref<TrackCompleteUIController> self(this);
    // Nothing changes until the reward callback comes, and by then the screen may be gone, hence
    // the reference. rewardCash still holds the single amount, so it is tripled here for display.
    AdsUtility::ShowRewarded("x3_complete_reward", [self] {
        auto* ui = self.Get();
        if (!ui) return;
        SetShown(ui->buttonX3Reward.Get(), false);
        if (auto* t = ui->textCashReward.Get()) t->text = std::to_string(ui->rewardCash * 3);
        ui->OnX3RewardSucceeded.Invoke();
    });
}

void TrackCompleteUIController::Leave(const char* position, eng::Callback<>& action) {
    Hide();
    action.Invoke();
    if (!TrackLevelGlobalEvent::isFreeMode) AppEventTracker::PushEvent_EntryClick(position, TrackGamePlay::gameMode);
}

void TrackCompleteUIController::Replay() { Leave("replay", OnReplay); }
void TrackCompleteUIController::NextCharacter() { Leave("next_character", OnNextCharacter); }
void TrackCompleteUIController::NextLevel() { Leave("next_level", OnNextLevel); }
void TrackCompleteUIController::BackHome() { Leave("home_win", OnBackHome); }

void TrackCompleteUIController::GetFreeGemSuccess() { SetShown(buttonFreeGem.Get(), false); }

// Takes the current position as the destination, so the element must be at rest when this is
// called. With a place of (0, 100) and an offset of (0, -50) it starts at (0, 50) and slides up. A
// missing or inactive element is skipped, and its done callback is not run.
void TrackCompleteUIController::Appear(AnimatedGroup& g, float delay, eng::Vector2 from, std::function<void()> done) {
    auto* rect = g.rect.Get();
    if (!rect || !rect->sceneObject().activeSelf()) return;
    const eng::Vector2 place = rect->anchoredPosition();
    rect->SetAnchoredPosition(place + from);
    eng::Tween::AnchorPos(*rect, place, g.duration).SetEase(eng::Ease::OutCubic).SetDelay(delay).SetTarget(*rect);
    if (auto* group = g.group.Get()) {
        // Set at once rather than after the delay, so the element stays invisible while it waits
        // its turn.
        group->alpha = 0;
        auto fade = eng::Tween::Fade(*group, 1, g.duration).SetEase(eng::Ease::OutCubic).SetDelay(delay).SetTarget(*group);
        if (done) fade.OnComplete(std::move(done));
    } else if (done) {
        // With no group there is no fade to hang the callback on, so a timer of the same total
        // length stands in for it.
        eng::Tween::DelayedCall(delay + g.duration, std::move(done)).SetTarget(*rect);
    }
}

// Tells the buttons apart by address, so it must be given the member itself and not a copy. Home
// gets 2.5 s, retry and next character 2.75 s, and next level 3 s.
float TrackCompleteUIController::ButtonDelay(const AnimatedGroup& button) const {
    auto* rect = button.rect.Get();
    if (!rect || !rect->sceneObject().activeSelf()) return -1;
    if (&button == &home) return 1.5f + 1.f;
    if (&button == &retry || &button == &nextCharacter) return 1.5f + 1.25f;
    return 1.5f + 1.5f;
}

void TrackCompleteUIController::Show() {
    BaseUIController::Show();
    SetShown(blocker.Get(), true);
    SetShown(buttonFreeGem.Get(), true);
    if (auto* rect = x3.rect.Get()) {
        // The wiggle of an earlier showing may have left the element turned, so it starts again
        // upright and at full size.
        rect->transform().SetLocalScale(eng::Vector3(1.f));
        rect->transform().SetLocalRotation(eng::Quat::identity);
    }
    if (auto* b = background.Get()) {
        b->color = eng::Color::white;
        eng::Tween::ColorTo(*b, blockerTargetColor, fadeInDuration).SetTarget(*b);
    }
    const eng::Vector2 below(0, -50);
    Appear(image, fadeInDuration, below);
    Appear(reward, 0.3f, below);
    eng::Ref<TrackCompleteUIController> self(this);
    Appear(x3, 0.6f, below, [self] {
        auto* ui = self.Get();
        if (!ui) return;
        if (auto* rect = ui->x3.rect.Get()) {
            ui->wiggle_ = eng::Tween::LocalRotate(rect->transform(), eng::Vector3(0, 0, 10), ui->x3HighlightDuration);
            // The negation binds first, so this holds when the curve's length is not zero; an
            // empty curve falls back to the sine ease.
            if (!ui->x3HighlightCurve.Length() == 0) ui->wiggle_.SetEase(ui->x3HighlightCurve);
            else ui->wiggle_.SetEase(eng::Ease::InOutSine);
            ui->wiggle_.SetDelay(0.5f)
                              .SetLoops(-1)
                              .SetTarget(*rect);
        }
        SetShown(ui->blocker.Get(), false);
    });
    for (AnimatedGroup* b : {&home, &retry, &nextCharacter, &nextLevel}) {
        const float delay = ButtonDelay(*b);
        if (delay < 0) continue;
        // A copy lets the button use the image's duration without overwriting its own setting.
        AnimatedGroup g = *b;
        g.duration = image.duration;
        Appear(g, delay, eng::Vector2(150, 0));
    }
}

void TrackCompleteUIController::Hide() {
    BaseUIController::Hide();
    // The wiggle loops without end, so it has to be stopped here.
    if (wiggle_.valid()) wiggle_.Kill();
}
