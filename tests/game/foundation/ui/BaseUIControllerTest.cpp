/*
 * Checks a screen controller that shows and hides its object, runs a callback once per assignment
 * and holds a blocker object active for a given time, plus a small component that hides its object
 * when created. The controller tests share a fixture that starts with an inactive blocker. Showing
 * and hiding are checked right after the call, while blocking needs stepped frames of 0.02 s.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/tween/Tween.hpp"
#include "game/foundation/ui/BaseUIController.hpp"
#include "game/foundation/ui/DeactivateOnAwake.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

// Members are built in the order written, so the runtime must stay first: the objects below are
// created in it and it is destroyed after them.
class BaseUIControllerTest : public ::testing::Test {
protected:
    eng::test::Runtime rt;
    eng::SceneObject* screenObject = eng::SceneObject::Create("Screen");
    BaseUIController* screen = screenObject->AddComponent<BaseUIController>();
    eng::SceneObject* blocker = eng::SceneObject::Create("Blocker");
    void SetUp() override {
        screen->blocker = eng::Ref<eng::SceneObject>(blocker);
        // Starts inactive, so a blocker found active later was switched on by Block.
        blocker->SetActive(false);
    }
};

TEST_F(BaseUIControllerTest, OneShotCallbacksRunOnce) {
    int shown = 0, hidden = 0;
    screen->OnShow = [&] { ++shown; };
    screen->OnHide = [&] { ++hidden; };
    screen->Show();
    // The first call used up the callback, so this one finds an empty slot and the count stays at
    // 1.
    screen->Show();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(screen->IsActive());
    screen->Hide();
    screen->Hide();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(static_cast<bool>(screen->OnShow));
    EXPECT_FALSE(static_cast<bool>(screen->OnHide));
}

// A callback may assign its own successor while it runs. The controller therefore has to empty the
// slot before calling: clearing it afterwards would wipe out the new callback.
TEST_F(BaseUIControllerTest, CallbackThatChainsTheNextStepOnTheSameScreenKeepsIt) {
    std::vector<std::string> steps;
    screen->OnHide = [&] {
        steps.push_back("first");
        screen->OnHide = [&] { steps.push_back("second"); };
    };
    screen->Hide();
    screen->Show();
    screen->Hide();
    // Hide has run "first" and then "second", which assigned nothing new, so this third call must
    // add no entry.
    screen->Hide();
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));

    screen->OnShow = [&] {
        steps.push_back("shown");
        screen->OnShow = [&] { steps.push_back("shown again"); };
    };
    screen->Show();
    // There is no Hide in between: Show runs a waiting callback even if the screen is already
    // visible.
    screen->Show();
    EXPECT_EQ(steps.back(), "shown again");
}

TEST_F(BaseUIControllerTest, SetActiveRunsNoCallbacks) {
    int calls = 0;
    screen->OnShow = [&] { ++calls; };
    screen->OnHide = [&] { ++calls; };
    screen->SetActive(false);
    EXPECT_FALSE(screen->IsActive());
    screen->SetActive(true);
    EXPECT_EQ(calls, 0);
    // Still assigned, so the callback waits for the next real Show.
    EXPECT_TRUE(static_cast<bool>(screen->OnShow));
}

TEST_F(BaseUIControllerTest, BlockHoldsTheBlockerForItsDuration) {
    struct Case {
        const char* what;
        float timeScale;
        bool ignoreTimeScale;
    };
    for (Case c : {Case{"normal time", 1, false}, Case{"paused game, tweens on real time", 0, true}}) {
        SCOPED_TRACE(c.what);
        // The scale and the tween setting are in place before Block starts its timing. With a
        // scale of 0 the blocker could never be released unless tweens count real time.
        eng::Time::SetTimeScale(c.timeScale);
        eng::Tween::SetGlobalIgnoreTimeScale(c.ignoreTimeScale);
        screen->Block(1);
        EXPECT_TRUE(blocker->activeSelf());
        rt.Steps(45);
        EXPECT_TRUE(blocker->activeSelf()) << "0.9 s";
        // Together with the 45 frames before, 55 frames of 0.02 s make 1.1 s, just past the block
        // of 1 s.
        rt.Steps(10);
        EXPECT_FALSE(blocker->activeSelf()) << "1.1 s";
    }
}

TEST_F(BaseUIControllerTest, BlockOfZeroOrLessLeavesTheBlockerAlone) {
    // Both starting states are needed: one shows that the blocker is not switched on, the other
    // that it is not switched off, even after 1.2 s.
    for (bool startActive : {false, true}) {
        blocker->SetActive(startActive);
        screen->Block(0);
        screen->Block(-1);
        rt.Steps(60);
        EXPECT_EQ(blocker->activeSelf(), startActive);
    }
}

TEST_F(BaseUIControllerTest, BlockWithoutABlockerLogs) {
    screen->blocker = nullptr;
    screen->Block(1);
    EXPECT_TRUE(rt.logs().Contains("no blocker", eng::LogLevel::Warning));
}

TEST(DeactivateOnAwakeTest, HidesItsObjectWhenItIsFirstCreated) {
    eng::test::Runtime rt;
    auto* root = eng::SceneObject::Create("Root");
    // The inactive parent delays the creation of the component, so the child can be seen still
    // active before it hides itself.
    root->SetActive(false);
    auto* authored = eng::SceneObject::Create("ShownWhileAuthoring", &root->transform());
    authored->AddComponent<DeactivateOnAwake>();
    EXPECT_TRUE(authored->activeSelf()) << "not created while its parent is inactive";
    root->SetActive(true);
    EXPECT_FALSE(authored->activeSelf());
    // Creation happens once, so activating the object again must leave it visible.
    authored->SetActive(true);
    EXPECT_TRUE(authored->activeSelf()) << "only once";
}

}  // namespace
