/*
 * Builds the end-of-run screens of the track modes by hand, with bare rects and texts, and checks
 * what their controllers show, hide, move and report. Each fixture or test creates objects, wires
 * them to the controller's fields and then calls it as a button or the game mode would. Animation
 * and countdown time passes only when a test steps the runtime, so the frame counts below are
 * chosen against the delays. User record, free-mode flag and tracker instance are process-wide, so
 * the tests that set them put them back for the next one. The last test checks a plain lookup from
 * finish count to token.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/screens/PopUpGetNitroUIController.hpp"
#include "game/modes/screens/TrackCompleteUIController.hpp"
#include "game/modes/screens/TrackFailUIController.hpp"
#include "game/modes/screens/TrackWastedUIController.hpp"
#include "game/modes/screens/WaitingRewardController.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/analytics/TrackerController.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using namespace eng;

RectTransform* Rect(const char* name, Transform* parent = nullptr) {
    return SceneObject::Create(name, parent)->AddComponent<RectTransform>();
}
// The RectTransform goes on first, beside the Text on the same object, because the countdown test
// later fetches it from there with GetComponent.
Text* TextAt(const char* name, Transform* parent = nullptr) {
    auto* o = SceneObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    return o->AddComponent<Text>();
}
// The 0.35 is the slide time in seconds, which the retry check further down adds to the button's
// delay to know when the slide is over.
AnimatedGroup Group(const char* name, Transform& parent) { return {Rect(name, &parent), nullptr, 0.35f}; }

struct ResultScreen : ::testing::Test {
    test::Runtime rt;
    TrackCompleteUIController* ui = nullptr;
    void SetUp() override {
        auto* o = SceneObject::Create("TrackCompleteUI");
        // Inactive while the fields are filled: activation records the places, so it must come
        // after the cash rect has been put at (-180, 40) and all groups have their rects.
        o->SetActive(false);
        ui = o->AddComponent<TrackCompleteUIController>();
        Transform& root = o->transform();
        ui->cashReward = Rect("Cash", &root);
        ui->cashReward->SetAnchoredPosition({-180, 40});
        ui->diamondReward = Rect("Diamond", &root);
        ui->textCashReward = TextAt("CashText", &root);
        ui->textDiamondReward = TextAt("DiamondText", &root);
        ui->textX3Reward = TextAt("X3Text", &root);
        ui->buttonX3Reward = SceneObject::Create("X3", &root);
        ui->buttonFreeGem = SceneObject::Create("FreeGem", &root);
        ui->image = Group("Image", root);
        ui->reward = Group("Reward", root);
        ui->x3 = Group("X3Group", root);
        ui->home = Group("Home", root);
        ui->retry = Group("Retry", root);
        ui->nextCharacter = Group("NextCharacter", root);
        ui->nextLevel = Group("NextLevel", root);
        o->SetActive(true);  // records the places
        o->SetActive(false);
    }
};

// The reward as the screen shows it, with and without the x3 already had, and the diamond element.
TEST_F(ResultScreen, ShowsTheRewardAndTheButtonsOfTheChance) {
    // Without the triple, 300 cash shows as 300 and the button offers the other two shares, +600;
    // with it already had, the text is 3 x 300 = 900 and the button goes. No diamonds hides the
    // diamond element and centres the cash at x 0, while five diamonds leave the cash at its own
    // -180.
    struct Case {
        int cash, diamond;
        bool already;
        const char *cashText, *x3Text;
        bool x3Shown, diamondShown;
        float cashX;
    } cases[] = {{300, 0, false, "300", "+600", true, false, 0.f}, {300, 5, true, "900", nullptr, false, true, -180.f}};
    // The order of the cases matters: the first moves the cash to x 0, so the second passes only
    // if -180 comes from the recorded place and not from where the rect is now.
    for (const Case& c : cases) {
        ui->SetReward(c.cash, c.diamond, c.already);
        EXPECT_EQ(ui->textCashReward->text, c.cashText);
        // A null x3Text means the button is hidden in that case, so what its text holds is left
        // open.
        if (c.x3Text) {
            EXPECT_EQ(ui->textX3Reward->text, c.x3Text);
        }
        EXPECT_EQ(ui->buttonX3Reward->activeSelf(), c.x3Shown);
        EXPECT_EQ(ui->diamondReward->sceneObject().activeSelf(), c.diamondShown);
        EXPECT_EQ(ui->textDiamondReward->text, std::to_string(c.diamond));
        EXPECT_FLOAT_EQ(ui->cashReward->anchoredPosition().x, c.cashX);
        EXPECT_FLOAT_EQ(ui->cashReward->anchoredPosition().y, 40.f);
    }
    // The last chance swaps the next-character button for retry. A button that is not offered
    // answers with a negative delay; the others enter in turn, home at 2.5 s, retry at 2.75 s and
    // next level at 3 s.
    ui->SetLastChance(true);
    EXPECT_TRUE(ui->retry.rect->sceneObject().activeSelf());
    EXPECT_FALSE(ui->nextCharacter.rect->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(ui->ButtonDelay(ui->retry), 2.75f);
    EXPECT_LT(ui->ButtonDelay(ui->nextCharacter), 0.f);
    EXPECT_FLOAT_EQ(ui->ButtonDelay(ui->home), 2.5f);
    EXPECT_FLOAT_EQ(ui->ButtonDelay(ui->nextLevel), 3.f);
    ui->SetLastChance(false);
    EXPECT_FALSE(ui->retry.rect->sceneObject().activeSelf());
    EXPECT_TRUE(ui->nextCharacter.rect->sceneObject().activeSelf());

    // Retry slides in from the right and is in place by 2.75 s + its 0.35 s.
    ui->SetLastChance(true);
    // Read before Show, which moves the rect 150 to the right at once; read afterwards, it would
    // give the start of the slide instead of its end.
    const Vector2 place = ui->retry.rect->anchoredPosition();
    ui->Show();
    EXPECT_FLOAT_EQ(ui->retry.rect->anchoredPosition().x, place.x + 150);
    // The first 120 frames end at 2 s, inside the delay, so the button has not moved yet. The next
    // 120 end at 4 s, well past the 3.1 s at which the slide is done.
    rt.Steps(60 * 2, 1.0 / 60);
    EXPECT_FLOAT_EQ(ui->retry.rect->anchoredPosition().x, place.x + 150);
    rt.Steps(60 * 2, 1.0 / 60);
    EXPECT_NEAR(ui->retry.rect->anchoredPosition().x, place.x, 1e-3f);
    EXPECT_TRUE(ui->buttonFreeGem->activeSelf());
    ui->GetFreeGemSuccess();
    EXPECT_FALSE(ui->buttonFreeGem->activeSelf());
}

// Collects the names of logged analytics events that end in "_click", in the order they were
// written. The journal keeps growing within a test, so a later call returns the earlier clicks as
// well.
std::vector<std::string> Clicks() {
    std::vector<std::string> out;
    for (auto& line : sdk::common::SdkJournal::Read("analytics")) {
        if (line["call"] != "logEvent") continue;
        const std::string name = line["name"];
        // The size test comes first because size() - 6 is unsigned and would wrap round for a
        // shorter name; it also drops a name that is nothing but the suffix.
        if (name.size() > 6 && name.compare(name.size() - 6, 6, "_click") == 0) out.push_back(name);
    }
    return out;
}

// Each button leaves the screen, runs its action and reports its entry click; none in free mode.
TEST_F(ResultScreen, ButtonsReportTheirEntryClick) {
    // The instance is static and may still refer to a tracker of an earlier runtime, so it is
    // cleared before a new one is created. Clicks are pressed only once the tracker says it is
    // ready.
    Analytics::TrackerController::_instance = {};
    SceneObject::Create("Tracker")->AddComponent<Analytics::TrackerController>();
    ASSERT_TRUE(rt.StepUntil([] { return Analytics::Tracker::IsReady(); }, 2));
    std::vector<std::string> ran;
    ui->OnReplay = [&] { ran.push_back("replay"); };
    ui->OnNextCharacter = [&] { ran.push_back("next_character"); };
    ui->OnNextLevel = [&] { ran.push_back("next_level"); };
    ui->OnBackHome = [&] { ran.push_back("home"); };
    auto* fail = SceneObject::Create("TrackFailUI")->AddComponent<TrackFailUIController>();
    fail->OnReplay = [&] { ran.push_back("fail_retry"); };
    fail->OnBackHome = [&] { ran.push_back("fail_home"); };
    auto press = [&] {
        // Show comes before every step because each action hides the screen again, and the check
        // after it would otherwise pass on a screen that was never up.
        for (auto step : {&TrackCompleteUIController::Replay, &TrackCompleteUIController::NextCharacter,
                          &TrackCompleteUIController::NextLevel, &TrackCompleteUIController::BackHome}) {
            ui->Show();
            (ui->*step)();
            EXPECT_FALSE(ui->IsActive());
        }
        fail->Show();
        fail->Replay();
        fail->Show();
        fail->BackHome();
        EXPECT_FALSE(fail->IsActive());
    };
    press();
    EXPECT_EQ(ran, (std::vector<std::string>{"replay", "next_character", "next_level", "home", "fail_retry", "fail_home"}));
    // The win screen's replay reports replay_click while the fail screen's reports retry_click,
    // and the two home buttons have separate names, so the events tell the screens apart.
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"replay_click", "next_character_click", "next_level_click",
                                                  "home_win_click", "retry_click", "home_fail_click"}));
    // In free mode the same six presses still have to leave their screens, but the journal must
    // stay at the six clicks of the first round.
    TrackLevelGlobalEvent::isFreeMode = true;
    press();
    EXPECT_EQ(Clicks().size(), 6u);
    TrackLevelGlobalEvent::ResetStatics();
    Analytics::TrackerController::_instance = {};
}

// The wasted screen has buttons only in Ramp mode; its continue needs a watched video.
TEST(TrackWastedScreen, ButtonsOnlyInRampMode) {
    test::Runtime rt;
    auto* o = SceneObject::Create("TrackWastedUI");
    auto* ui = o->AddComponent<TrackWastedUIController>();
    ui->canvasGroup = o->AddComponent<CanvasGroup>();
    ui->retryButtonRectTransform = Rect("Retry", &o->transform());
    ui->continueButtonRectTransform = Rect("Continue", &o->transform());
    int continued = 0;
    ui->OnContinue = [&] { ++continued; };
    // Track comes first so that the Ramp round has to switch both buttons on again. The second
    // Show also has to bring alpha back to 0 after the first round left it at 1.
    for (BrontixMode mode : {BrontixMode::Track, BrontixMode::Ramp}) {
        ui->mode = mode;
        ui->Show();
        const bool ramp = mode == BrontixMode::Ramp;
        EXPECT_EQ(ui->retryButtonRectTransform->sceneObject().activeSelf(), ramp);
        EXPECT_EQ(ui->continueButtonRectTransform->sceneObject().activeSelf(), ramp);
        EXPECT_FLOAT_EQ(ui->canvasGroup->alpha, 0.f);
        // 70 frames are about 1.17 s, enough for the fade to reach full alpha.
        rt.Steps(70, 1.0 / 60);
        EXPECT_FLOAT_EQ(ui->canvasGroup->alpha, 1.f);
    }
    // No ad is ready in a bare runtime: the skip does not happen.
    ui->Continue();
    rt.Steps(30, 1.0 / 60);
    EXPECT_EQ(continued, 0);
}

// The first-claim form exactly for the player who never had nitro at the suggestion level.
TEST(NitroOffer, FirstClaimOnlyAtTheSuggestionLevel) {
    test::Runtime rt;
    UserData::current = std::make_unique<UserData>();
    auto* o = SceneObject::Create("PopUpGetNitro");
    o->SetActive(false);
    auto* ui = o->AddComponent<PopUpGetNitroUIController>();
    ui->firstClaimBtn = SceneObject::Create("Claim", &o->transform())->AddComponent<Button>();
    ui->watchAdBtn = SceneObject::Create("Watch", &o->transform())->AddComponent<Button>();
    ui->skipBtn = SceneObject::Create("Skip", &o->transform())->AddComponent<Button>();
    ui->getAmountTxt = TextAt("Amount", &o->transform());
    // One row meets all conditions: level 3 equals the suggestion level, no nitro is held and
    // nitro is still locked. Each other row breaks exactly one of them and must get the watch and
    // skip buttons instead of the claim.
    struct Case {
        int level, nitro;
        bool unlocked, first;
    } cases[] = {{3, 0, false, true}, {4, 0, false, false}, {3, 1, false, false}, {3, 0, true, false}};
    RemoteConfigControl::lvSuggestNitros = 3;
    for (const Case& c : cases) {
        UserData::current->levelTrack = c.level;
        UserData::current->nitroCount = c.nitro;
        UserData::current->isNitroUnlocked = c.unlocked;
        ui->Show();
        EXPECT_EQ(ui->getAmountTxt->text, "+2");
        EXPECT_EQ(ui->firstClaimBtn->sceneObject().activeSelf(), c.first) << c.level << c.nitro << c.unlocked;
        EXPECT_EQ(ui->watchAdBtn->sceneObject().activeSelf(), !c.first);
        EXPECT_EQ(ui->skipBtn->sceneObject().activeSelf(), !c.first);
        ui->Hide();
    }
    // The loop ended with nitro unlocked, so the record is put back to the claiming state before
    // Show picks the form. The claim then unlocks nitro and adds the 2 that the "+2" text
    // promised.
    UserData::current->levelTrack = 3;
    UserData::current->nitroCount = 0;
    UserData::current->isNitroUnlocked = false;
    ui->Show();
    ui->firstClaimBtn->Press();
    EXPECT_TRUE(UserData::current->isNitroUnlocked);
    EXPECT_EQ(UserData::current->nitroCount, 2);
    EXPECT_FALSE(ui->IsActive());
    // Hidden, its buttons lead nowhere.
    EXPECT_EQ(ui->firstClaimBtn->onClick.Count(), 0u);
    // The record is a global owner; dropping it keeps this test's level and nitro from reaching
    // the tests that follow.
    UserData::current.reset();
}

// The countdown asks for its video once, and "no thanks" leaves for the result screen.
TEST(RewardCountdown, AsksOnceAndNoThanksLeaves) {
    test::Runtime rt;
    auto* o = SceneObject::Create("WaitingReward");
    o->SetActive(false);
    auto* ui = o->AddComponent<WaitingRewardController>();
    ui->countdownText = TextAt("Count", &o->transform());
    ui->countdownTextRectTransform = ui->countdownText->sceneObject().GetComponent<RectTransform>();
    ui->displayText = TextAt("Display", &o->transform());
    ui->noThankButton = SceneObject::Create("NoThanks", &o->transform());
    ui->continueButton = SceneObject::Create("Continue", &o->transform());
    // Keeps every answer rather than the latest one, so the comparison at the end also proves that
    // the callback ran exactly once.
    std::vector<bool> finish;
    ui->OnGetCountDownRewardAd = [&](bool got) { finish.push_back(got); };
    o->SetActive(true);
    rt.Step(1.0 / 60);
    EXPECT_EQ(ui->displayText->text, "WATCH VIDEO TO TRIPLE YOUR REWARD");
    EXPECT_FALSE(ui->RewardAsked());
    // 190 more frames are about 3.2 s, enough for the count to reach 0 and for the video to be
    // asked for.
    rt.Steps(60 * 3 + 10, 1.0 / 60);
    EXPECT_EQ(ui->countdownText->text, "0");
    EXPECT_TRUE(ui->RewardAsked());
    EXPECT_FALSE(ui->isShowedReward);  // no video in a bare runtime: nothing tripled
    EXPECT_EQ(ui->displayText->text, "WATCH VIDEO TO TRIPLE YOUR REWARD");
    EXPECT_TRUE(ui->noThankButton->activeSelf());
    // Refusing is what ends the screen here: the callback gets false, meaning no reward, and the
    // screen hides itself.
    ui->RefuseReward();
    EXPECT_EQ(finish, std::vector<bool>{false});
    EXPECT_FALSE(ui->IsActive());
}

}  // namespace

namespace {
// Finish counts 4 to 14: a token only at the five milestones.
TEST(AdjustMilestones, OnlyAtTheListedFinishCounts) {
    const std::pair<int, const char*> expected[] = {{5, "w8ot4d"}, {8, "x1hs6g"}, {9, "b7ec2u"}, {10, "t5gy9m"}, {13, "n4va8h"}};
    // The range runs one past the milestones at both ends and takes in the gaps at 6, 7, 11 and
    // 12, so a lookup that rounds to the nearest milestone would fail.
    for (int count = 4; count <= 14; ++count) {
        const char* want = nullptr;
        for (auto& [n, token] : expected)
            if (n == count) want = token;
        const char* got = TrackGamePlay::AdjustMilestoneToken(count);
        if (want) {
            ASSERT_NE(got, nullptr) << count;
            EXPECT_STREQ(got, want) << count;
        } else {
            // Other counts must give a null pointer, not an empty string, so a caller can test the
            // pointer alone.
            EXPECT_EQ(got, nullptr) << count;
        }
    }
}
}  // namespace
