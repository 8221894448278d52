/*
 * Builds the canvases shown when an attempt ends. Each builder lays out panels, labels and
 * buttons, adds the screen's controller, hands it the objects it drives and returns with the
 * canvas switched off, so showing a screen is up to the caller or the controller. ScreenKeys
 * presses a visible button when its key goes down. PlaceholderCurrencyPanel shows the recorded
 * cash less the reward still on its way: Prepair sets that reward aside, then Emit calls count it
 * back in. The small helpers before the builders keep no state.
 */
#include "content/track/TrackEndScreens.hpp"

#include "content/track/TrackSceneUi.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/UiElements.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/screens/PopUpGetNitroUIController.hpp"
#include "game/modes/screens/TrackCompleteUIController.hpp"
#include "game/modes/screens/TrackFailUIController.hpp"
#include "game/modes/screens/TrackWastedUIController.hpp"
#include "game/modes/screens/WaitingRewardController.hpp"

namespace content {
using namespace eng;

namespace {

// Keys for a screen's buttons while the screen and the button show (Enter for the main one).
class ScreenKeys : public Behaviour {
public:
    // The order of the list decides which button wins when two keys go down in the same frame. A
    // Ref to a destroyed button gives null, so that entry is passed over.
    std::vector<std::pair<KeyCode, Ref<Button>>> keys;
    void Update() override {
        // A button hidden by itself or through a parent is skipped. One list can therefore hold
        // buttons that take turns on screen, and a screen that is off ignores its keys.
        for (auto& [key, ref] : keys)
            if (Button* b = ref.Get(); b && b->sceneObject().activeInHierarchy() && Input::GetKeyDown(key)) {
                // One press per frame at most. The handler may change this very screen, so the
                // loop is left at once instead of going on to the next key.
                b->Press();
                return;
            }
    }
};

// The cash of the record, or less the reward still flying in.
class PlaceholderCurrencyPanel : public Behaviour, public ICurrencyPanel {
public:
    Ref<Text> cashText, diamondText;
    float shownCash = 0;
    // Reward cash that is in the record but has not arrived on screen yet. The shown figure heads
    // for Cash() - pending.
    int pending = 0;

    // Expects the reward to be in the record already, because it is subtracted here: with 500 on
    // record and a reward of 120 the bar starts at 380. Call it before the first Emit.
    void Prepair(int cash) override {
        pending = cash;
        shownCash = static_cast<float>(Cash() - cash);
        Refresh();
    }
    // One part of the reward arrives. With 500 on record and 120 pending, Emit(50) leaves 70
    // pending and counts to 430, and a later Emit(70) counts to 500. The end value is worked out
    // at the call, not while the tween runs. Emitting more than is pending still ends at the
    // record's total.
    void Emit(int cash) override {
        pending = std::max(pending - cash, 0);
        // The tween's callbacks can run after the panel is gone, so they hold a Ref and test it
        // instead of capturing this.
        Ref<PlaceholderCurrencyPanel> self(this);
        Tween::To([self] { return self ? self->shownCash : 0.f; },
                  [self](float v) {
                      if (auto* p = self.Get()) p->shownCash = v, p->Refresh();
                  },
                  static_cast<float>(Cash() - pending), 1.f)
            .SetTarget(*this);
    }
    // Diamonds are not counted up: the amount is ignored and the record's total appears at once.
    void EmitDiamond(int) override { Refresh(); }
    void UpdateData() override {
        shownCash = static_cast<float>(Cash() - pending);
        Refresh();
    }
    void Refresh() {
        // The tween passes through fractions, so a half is added before truncating: 429.6 shows as
        // 430. A negative figure shows as 0; that happens when Prepair subtracts a reward while no
        // record is loaded and Cash() is 0.
        if (auto* t = cashText.Get()) t->text = std::to_string(std::max(static_cast<int>(shownCash + 0.5f), 0));
        if (auto* t = diamondText.Get()) t->text = std::to_string(UserData::current ? UserData::current->diamond : 0);
    }

private:
    static int Cash() { return UserData::current ? UserData::current->cash : 0; }
};

Text* Label(const char* name, Transform& parent, Vector2 anchor, Vector2 at, Vector2 size, const std::string& text,
            int fontSize, Color color) {
    auto* t = Element(name, parent, anchor, at, size)->sceneObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    // Lets a click on the text go through to what lies under it, such as the button a label sits
    // on.
    t->raycastTarget = false;
    return t;
}

RectTransform* FullScreen(const char* name, Transform& parent, Color color) {
    auto* rt = Element(name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Anchors in opposite corners with a zero size delta make the rectangle equal to its parent's,
    // whatever the screen size. The zero size passed to Element would otherwise leave it empty.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->sceneObject().AddComponent<Image>()->color = color;
    return rt;
}

// Accepts any component of the element, a RectTransform or a Button alike, and looks up the rest
// on its object. An existing CanvasGroup is reused, so the element never gets a second one from
// here.
AnimatedGroup Animated(Component& c, float duration) {
    auto* rt = c.sceneObject().GetComponent<RectTransform>();
    auto* group = c.sceneObject().GetComponent<CanvasGroup>();
    if (!group) group = c.sceneObject().AddComponent<CanvasGroup>();
    return AnimatedGroup{rt, group, duration};
}

const Color kGreen(0.1f, 0.55f, 0.2f, 0.95f), kGrey(0.2f, 0.2f, 0.25f, 0.95f), kGold(1, 0.85f, 0.1f, 1);

}  // namespace

TrackCompleteUIController* BuildTrackCompleteUI(TrackGamePlay& gamePlay) {
    SceneObject* o = ScreenCanvas("TrackCompleteUI", 40);
    Transform& root = o->transform();
    auto* bg = FullScreen("Background", root, Color(0, 0, 0, 0.55f));
    // Fully transparent, so it darkens nothing. It is an object apart from the background because
    // the controller switches the two separately.
    auto* blocker = FullScreen("Blocker", root, Color(0, 0, 0, 0));
    auto* title = Element("Title", root, {0.5f, 0.5f}, {0, 330}, {1000, 150});
    Label("Text", title->transform(), {0.5f, 0.5f}, {0, 0}, {1000, 150}, "LEVEL COMPLETE", 96, kGold);
    // Both reward boxes are children of this row, so animating the row carries them together,
    // while the controller also gets each box by itself.
    auto* rewardRow = Element("Reward", root, {0.5f, 0.5f}, {0, 150}, {900, 140});
    auto* cash = Element("CashReward", rewardRow->transform(), {0.5f, 0.5f}, {-180, 0}, {380, 130});
    cash->sceneObject().AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.12f, 0.8f);
    Label("Icon", cash->transform(), {0, 0.5f}, {60, 0}, {100, 100}, "$", 72, kGold);
    Text* cashText = Label("Amount", cash->transform(), {0.5f, 0.5f}, {40, 0}, {260, 120}, "0", 72, Color::white);
    auto* diamond = Element("DiamondReward", rewardRow->transform(), {0.5f, 0.5f}, {220, 0}, {300, 130});
    diamond->sceneObject().AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.12f, 0.8f);
    Label("Icon", diamond->transform(), {0, 0.5f}, {55, 0}, {100, 100}, "<>", 56, Color(0.4f, 0.85f, 1, 1));
    Text* diamondText = Label("Amount", diamond->transform(), {0.5f, 0.5f}, {40, 0}, {200, 120}, "0", 72, Color::white);
    auto* x3Button = TextButton("X3Button", root, {0.5f, 0.5f}, {0, -20}, {520, 140}, Color(0.85f, 0.5f, 0.05f, 0.95f),
                                "x3 VIDEO", 60);
    Text* x3Text = Label("X3Amount", x3Button->transform(), {0.5f, 0}, {0, -40}, {400, 60}, "+0", 44, kGold);
    auto* freeGem = TextButton("FreeGemButton", root, {1, 1}, {-230, -230}, {400, 120}, Color(0.15f, 0.45f, 0.8f, 0.95f),
                               "+40 <> FREE", 44);
    auto* home = TextButton("HomeButton", root, {0.5f, 0.5f}, {-560, -300}, {300, 130}, kGrey, "HOME", 52);
    auto* retry = TextButton("RetryButton", root, {0.5f, 0.5f}, {-190, -300}, {380, 130}, kGrey, "RETRY", 52);
    // Same anchor, offset and size as RETRY, so the two cover each other exactly and only one of
    // them may show at a time.
    auto* next = TextButton("NextCharacterButton", root, {0.5f, 0.5f}, {-190, -300}, {380, 130}, kGrey,
                            "NEXT CHARACTER", 44);
    auto* nextLevel = TextButton("NextLevelButton", root, {0.5f, 0.5f}, {290, -300}, {520, 150}, kGreen, "NEXT LEVEL", 60);

    auto* ui = o->AddComponent<TrackCompleteUIController>();
    ui->blocker = &blocker->sceneObject();
    ui->showBlockDuration = ui->hideBlockDuration = 0;
    ui->background = bg->sceneObject().GetComponent<Image>();
    ui->cashReward = cash;
    ui->diamondReward = diamond;
    ui->textCashReward = cashText;
    ui->textDiamondReward = diamondText;
    ui->textX3Reward = x3Text;
    ui->buttonX3Reward = &x3Button->sceneObject();
    ui->buttonFreeGem = &freeGem->sceneObject();
    ui->image = Animated(*title, 0.35f);
    ui->reward = Animated(*rewardRow, 0.35f);
    ui->x3 = Animated(*x3Button, 0.35f);
    // One full swing, 0 to 1, through 0 to -1 and back to 0. It starts and ends at the same value,
    // so it can repeat without a jump.
    ui->x3HighlightCurve = AnimationCurve({{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {1, 0}});
    ui->home = Animated(*home, 0.35f);
    ui->retry = Animated(*retry, 0.35f);
    ui->nextCharacter = Animated(*next, 0.35f);
    ui->nextLevel = Animated(*nextLevel, 0.35f);
    OnClick(x3Button, ui, &TrackCompleteUIController::X3RewardButtonClicked);
    OnClick(home, ui, &TrackCompleteUIController::BackHome);
    OnClick(retry, ui, &TrackCompleteUIController::Replay);
    OnClick(next, ui, &TrackCompleteUIController::NextCharacter);
    OnClick(nextLevel, ui, &TrackCompleteUIController::NextLevel);
    OnClick(freeGem, &gamePlay, &TrackGamePlay::GetFreeRewards);
    auto* keys = o->AddComponent<ScreenKeys>();
    // While NEXT LEVEL is hidden, Enter does nothing; it does not fall back to RETRY.
    keys->keys = {{KeyCode::Return, nextLevel}, {KeyCode::Escape, home}};
    o->SetActive(false);
    return ui;
}

TrackFailUIController* BuildTrackFailUI() {
    SceneObject* o = ScreenCanvas("TrackFailUI", 40);
    Transform& root = o->transform();
    FullScreen("Dim", root, Color(0, 0, 0, 0.35f));
    auto* title = Element("Title", root, {0.5f, 0.5f}, {0, 200}, {1000, 180});
    Label("Text", title->transform(), {0.5f, 0.5f}, {0, 0}, {1000, 180}, "FAILED", 120, Color(0.95f, 0.25f, 0.2f, 1));
    auto* buttons = Element("Buttons", root, {0.5f, 0.5f}, {0, -150}, {900, 160});
    auto* retry = TextButton("RetryButton", buttons->transform(), {0.5f, 0.5f}, {180, 0}, {420, 150}, kGreen, "RETRY", 60);
    auto* home = TextButton("HomeButton", buttons->transform(), {0.5f, 0.5f}, {-240, 0}, {320, 130}, kGrey, "HOME", 52);
    auto* ui = o->AddComponent<TrackFailUIController>();
    // Separate groups let the title and the buttons fade at different times, while the two
    // buttons, sharing one parent, fade as one.
    ui->titleCanvasGroup = title->sceneObject().AddComponent<CanvasGroup>();
    ui->buttonCanvasGroup = buttons->sceneObject().AddComponent<CanvasGroup>();
    OnClick(retry, ui, &TrackFailUIController::Replay);
    OnClick(home, ui, &TrackFailUIController::BackHome);
    auto* keys = o->AddComponent<ScreenKeys>();
    keys->keys = {{KeyCode::Return, retry}, {KeyCode::Escape, home}};
    o->SetActive(false);
    return ui;
}

TrackWastedUIController* BuildTrackWastedUI() {
    SceneObject* o = ScreenCanvas("TrackWastedUI", 35);
    Transform& root = o->transform();
    Label("Title", root, {0.5f, 0.5f}, {0, 120}, {1200, 220}, "WASTED", 160, Color(0.9f, 0.12f, 0.1f, 1));
    auto* retry = TextButton("RetryButton", root, {0.5f, 0.5f}, {-240, -180}, {400, 140}, kGrey, "RETRY", 56);
    auto* skip = TextButton("ContinueButton", root, {0.5f, 0.5f}, {240, -180}, {400, 140},
                            Color(0.85f, 0.5f, 0.05f, 0.95f), "SKIP (VIDEO)", 48);
    auto* ui = o->AddComponent<TrackWastedUIController>();
    // The group is on the canvas object itself, so it covers the title and both buttons. There is
    // no full-screen image here, so the scene stays undimmed behind the text.
    ui->canvasGroup = o->AddComponent<CanvasGroup>();
    ui->retryButtonRectTransform = retry->sceneObject().GetComponent<RectTransform>();
    ui->continueButtonRectTransform = skip->sceneObject().GetComponent<RectTransform>();
    OnClick(retry, ui, &TrackWastedUIController::Retry);
    OnClick(skip, ui, &TrackWastedUIController::Continue);
    auto* keys = o->AddComponent<ScreenKeys>();
    // SKIP has no key and needs a click.
    keys->keys = {{KeyCode::Return, retry}};
    o->SetActive(false);
    return ui;
}

PopUpGetNitroUIController* BuildGetNitroPopup() {
    SceneObject* o = ScreenCanvas("PopUpGetNitro", 45);
    Transform& root = o->transform();
    FullScreen("Dim", root, Color(0, 0, 0, 0.6f));
    Label("Title", root, {0.5f, 0.5f}, {0, 220}, {1000, 140}, "NITRO", 96, Color(0.3f, 0.8f, 1, 1));
    Text* amount = Label("Amount", root, {0.5f, 0.5f}, {0, 80}, {400, 120}, "+2", 84, Color::white);
    auto* claim = TextButton("FirstClaimButton", root, {0.5f, 0.5f}, {0, -100}, {480, 140}, kGreen, "CLAIM", 60);
    // Lies exactly over CLAIM, so only one of the two may show at a time.
    auto* watch = TextButton("WatchAdButton", root, {0.5f, 0.5f}, {0, -100}, {480, 140},
                             Color(0.85f, 0.5f, 0.05f, 0.95f), "WATCH VIDEO", 52);
    auto* skip = TextButton("SkipButton", root, {0.5f, 0.5f}, {0, -260}, {320, 110}, kGrey, "SKIP", 44);
    auto* ui = o->AddComponent<PopUpGetNitroUIController>();
    // The controller receives the Button components themselves. No click or key is connected here,
    // so reacting to them is left to the controller.
    ui->firstClaimBtn = claim;
    ui->watchAdBtn = watch;
    ui->skipBtn = skip;
    ui->getAmountTxt = amount;
    o->SetActive(false);
    return ui;
}

WaitingRewardController* BuildWaitingReward() {
    SceneObject* o = ScreenCanvas("WaitingReward", 42);
    Transform& root = o->transform();
    FullScreen("Dim", root, Color(0, 0, 0, 0.6f));
    Text* display = Label("Display", root, {0.5f, 0.5f}, {0, 260}, {1400, 120}, "", 60, Color::white);
    Text* count = Label("Countdown", root, {0.5f, 0.5f}, {0, 80}, {300, 200}, "3", 160, Color::white);
    auto* panel = Element("RewardPanel", root, {0.5f, 0.5f}, {0, -60}, {700, 120});
    Text* before = Label("Cash", panel->transform(), {0.5f, 0.5f}, {-180, 0}, {300, 110}, "0", 64, Color::white);
    Text* after = Label("CashAfter", panel->transform(), {0.5f, 0.5f}, {180, 0}, {300, 110}, "0", 64, kGold);
    auto* no = TextButton("NoThanksButton", root, {0.5f, 0.5f}, {0, -240}, {420, 120}, kGrey, "NO THANKS", 48);
    // Shares its place with NO THANKS, so the two must take turns: one to refuse the reward, the
    // other to go on after it.
    auto* go = TextButton("ContinueButton", root, {0.5f, 0.5f}, {0, -240}, {420, 130}, kGreen, "CONTINUE", 56);
    auto* ui = o->AddComponent<WaitingRewardController>();
    ui->displayText = display;
    ui->countdownText = count;
    ui->countdownTextRectTransform = count->sceneObject().GetComponent<RectTransform>();
    ui->valueCash = before;
    ui->valueCashAfterReward = after;
    // Handed over as a whole object, so the cash before and after the reward show and hide
    // together.
    ui->rewardPanel = &panel->sceneObject();
    ui->noThankButton = &no->sceneObject();
    ui->continueButton = &go->sceneObject();
    OnClick(no, ui, &WaitingRewardController::RefuseReward);
    OnClick(go, ui, &WaitingRewardController::ContinueAfterReward);
    auto* keys = o->AddComponent<ScreenKeys>();
    // Because ScreenKeys skips hidden buttons, only the one of the two now on screen answers its
    // key.
    keys->keys = {{KeyCode::Return, go}, {KeyCode::Escape, no}};
    o->SetActive(false);
    return ui;
}

// Returns the canvas, for showing and hiding, and passes the counting interface out through panel,
// so the caller need not know the class behind it. Both live on the same scene object: panel must
// not be used after that object is destroyed, nor deleted by the caller.
SceneObject* BuildCurrencyBar(ICurrencyPanel*& panel) {
    SceneObject* o = ScreenCanvas("CurrencyBar", 41);
    Transform& root = o->transform();
    auto* bar = Element("Cash", root, {1, 1}, {-600, -100}, {340, 100});
    bar->sceneObject().AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.12f, 0.8f);
    Label("Icon", bar->transform(), {0, 0.5f}, {45, 0}, {80, 80}, "$", 60, kGold);
    Text* cash = Label("Amount", bar->transform(), {0.5f, 0.5f}, {30, 0}, {260, 90}, "0", 56, Color::white);
    auto* gems = Element("Diamond", root, {1, 1}, {-220, -100}, {300, 100});
    gems->sceneObject().AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.12f, 0.8f);
    Label("Icon", gems->transform(), {0, 0.5f}, {45, 0}, {80, 80}, "<>", 44, Color(0.4f, 0.85f, 1, 1));
    Text* diamond = Label("Amount", gems->transform(), {0.5f, 0.5f}, {30, 0}, {220, 90}, "0", 56, Color::white);
    auto* p = o->AddComponent<PlaceholderCurrencyPanel>();
    p->cashText = cash;
    p->diamondText = diamond;
    panel = p;
    o->SetActive(false);
    return o;
}

}  // namespace content
