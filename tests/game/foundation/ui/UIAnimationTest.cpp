/*
 * Plays position, fade and colour animations on one panel and samples them at chosen frames. A
 * test fills in the component's fields, calls PlayTween, steps the runtime and compares the target
 * with its expected start, middle or end. A default step lasts 0.02 s, so a tween of 0.5 s takes
 * 25 steps: 13 land just past the middle and 26 are past the end. The canvas group tests also
 * follow who may switch touches back on when a play is replayed, stopped or killed.
 */
#include <gtest/gtest.h>

#include "game/foundation/ui/UIAnimationAnchoredPos.hpp"
#include "game/foundation/ui/UIAnimationCanvasGroup.hpp"
#include "game/foundation/ui/UIAnimationImage.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

using eng::Vector2;

namespace {

class UIAnimationTest : public ::testing::Test {
protected:
    eng::test::Runtime rt;
    eng::Canvas* canvas = uitest::MakeCanvas("Canvas");
    eng::RectTransform* panel = uitest::MakeRect("Panel", canvas->transform(), {400, 300}, {100, 50});
};

TEST_F(UIAnimationTest, AnchoredPosStartsEachPlayOffsetAndEndsAtTheRecordedPlace) {
    auto* anim = panel->sceneObject().AddComponent<UIAnimationAnchoredPos>();
    anim->rectTransform = eng::Ref<eng::RectTransform>(panel);
    anim->offset = {0, -200};
    anim->duration = 0.5f;
    // Records (100, 50) as the panel's place, so it must run before anything moves the panel.
    // Later plays work from this record and not from the current position.
    anim->Initialize();

    // The second pass shows that a play does not overwrite the recorded place.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        panel->SetAnchoredPosition({-300, 300});  // wherever it was left
        eng::Tween tw = anim->PlayTween();
        EXPECT_TRUE(tw.IsActive());
        EXPECT_EQ(panel->anchoredPosition(), Vector2(100, -150)) << "snapped 200 below its place";
        rt.Steps(13);
        EXPECT_GT(panel->anchoredPosition().y, -150);
        EXPECT_LT(panel->anchoredPosition().y, 50);
        EXPECT_EQ(panel->anchoredPosition().x, 100);
        rt.Steps(13);
        EXPECT_EQ(panel->anchoredPosition(), Vector2(100, 50));
        EXPECT_FALSE(tw.IsActive());
    }

    // Replayed halfway: it snaps down again and still ends in place.
    anim->PlayTween();
    // 0.24 s in, so the first tween is still running when the second starts. The 30 steps
    // afterwards last 0.6 s, enough for a full second play.
    rt.Steps(12);
    anim->PlayTween();
    EXPECT_EQ(panel->anchoredPosition(), Vector2(100, -150));
    rt.Steps(30);
    EXPECT_EQ(panel->anchoredPosition(), Vector2(100, 50));
}

TEST_F(UIAnimationTest, AnchoredPosDirectionsAndReset) {
    struct Case {
        bool resetOnStart, inverse;
        Vector2 atPlay, atEnd;
    };
    // Recorded at (100, 50) with offset (0, -200); left at (0, 0) before each play.
    Case cases[] = {
        {true, true, {100, -150}, {100, 50}},
        {true, false, {100, 50}, {100, -150}},
        {false, true, {0, 0}, {100, 50}},
        {false, false, {0, 0}, {100, -150}},
    };
    auto* anim = panel->sceneObject().AddComponent<UIAnimationAnchoredPos>();
    anim->rectTransform = eng::Ref<eng::RectTransform>(panel);
    anim->offset = {0, -200};
    anim->duration = 0.2f;
    anim->delay = 0.1f;
    anim->Initialize();
    // The flags are read at play time, so one Initialize serves all four cases.
    for (auto& c : cases) {
        anim->resetOnStart = c.resetOnStart;
        anim->inverse = c.inverse;
        panel->SetAnchoredPosition({0, 0});
        anim->PlayTween();
        EXPECT_EQ(panel->anchoredPosition(), c.atPlay);
        // 4 steps are 0.08 s, still inside the 0.1 s delay. With the 15 below, 0.38 s have passed,
        // beyond delay plus duration of 0.3 s, so no tween runs on into the next case.
        rt.Steps(4);
        EXPECT_EQ(panel->anchoredPosition(), c.atPlay) << "held through its delay";
        rt.Steps(15);
        EXPECT_EQ(panel->anchoredPosition(), c.atEnd);
    }
}

// The canvas group is left unassigned: the caller gets an invalid tween handle and a warning in
// the log.
TEST_F(UIAnimationTest, AnimationWithoutItsTargetLogsAndPlaysNothing) {
    auto* anim = panel->sceneObject().AddComponent<UIAnimationCanvasGroup>();
    EXPECT_FALSE(anim->PlayTween().valid());
    EXPECT_TRUE(rt.logs().Contains("no canvas group", eng::LogLevel::Warning));
}

class CanvasGroupAnimationTest : public UIAnimationTest {
protected:
    // These initialisers use panel, which is ready because the base fixture is constructed first.
    eng::CanvasGroup* group = panel->sceneObject().AddComponent<eng::CanvasGroup>();
    UIAnimationCanvasGroup* anim = panel->sceneObject().AddComponent<UIAnimationCanvasGroup>();
    void SetUp() override {
        anim->canvasGroup = eng::Ref<eng::CanvasGroup>(group);
        anim->duration = 0.5f;
    }
};

TEST_F(CanvasGroupAnimationTest, FadesAndHoldsTouchesUntilItEnds) {
    // An odd starting alpha shows that the fade begins at 0 and not at the current value.
    group->alpha = 0.7f;
    anim->PlayTween();
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    rt.Steps(13);
    EXPECT_GT(group->alpha, 0);
    EXPECT_FALSE(group->interactable);
    rt.Steps(13);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->interactable);
}

TEST_F(CanvasGroupAnimationTest, ReplayMidTweenStillGivesTouchesBack) {
    anim->PlayTween();
    rt.Steps(10);
    anim->PlayTween();  // the group is not interactable now, because of this animation
    // 0.6 s after the first play began and 0.4 s into the second: the first would have finished by
    // now, the second has not.
    rt.Steps(20);
    EXPECT_FALSE(group->interactable) << "the first play ending early does not free the second";
    rt.Steps(10);
    EXPECT_TRUE(group->interactable);
}

TEST_F(CanvasGroupAnimationTest, KillRestoresTouchesAsCompletionDoes) {
    anim->PlayTween();
    rt.Steps(5);
    anim->StopTween();
    EXPECT_TRUE(group->interactable);
    EXPECT_FALSE(anim->tween.valid());

    anim->PlayTween();
    // The tween is found through the group as its target, so giving touches back must hang on the
    // kill itself and not on StopTween.
    eng::Tween::Kill(*group);
    EXPECT_TRUE(group->interactable) << "killed by target too";
}

TEST_F(CanvasGroupAnimationTest, GroupThatWasNotInteractableStaysSo) {
    // Touches were off before the play, so its end must put that state back and not simply switch
    // them on.
    group->interactable = false;
    anim->PlayTween();
    rt.Steps(30);
    EXPECT_FALSE(group->interactable);

    anim->disableTouch = false;
    group->interactable = true;
    anim->PlayTween();
    EXPECT_TRUE(group->interactable) << "without disableTouch it leaves touches alone";
}

TEST_F(UIAnimationTest, ImageColourGoesFromStartToEnd) {
    auto* image = panel->sceneObject().AddComponent<eng::Image>();
    auto* anim = panel->sceneObject().AddComponent<UIAnimationImage>();
    anim->image = eng::Ref<eng::Image>(image);
    anim->startValue = {1, 1, 1, 0};
    anim->endValue = {1, 0, 0, 1};
    anim->duration = 0.5f;
    // A straight curve makes the middle value easy to work out: 13 steps are 0.26 s of 0.5 s, or
    // 0.52 of the way, and green falling from 1 to 0 is then at 0.48.
    anim->curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    anim->PlayTween();
    EXPECT_EQ(image->color, eng::Color(1, 1, 1, 0));
    rt.Steps(13);
    EXPECT_NEAR(image->color.g, 0.48f, 1e-3);
    rt.Steps(13);
    EXPECT_EQ(image->color, eng::Color(1, 0, 0, 1));
}

}  // namespace
