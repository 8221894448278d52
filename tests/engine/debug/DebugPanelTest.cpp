/*
 * Debug overlays are callbacks registered with the panel that DebugPanel::Get() returns. Each
 * rt.Step() runs them against a DebugGui, and the recorder keeps that pass's calls so a test can
 * look them up afterwards. Presses and typed entries are queued on the recorder before a step and
 * used up by the pass inside it. An entry added with an owner is drawn while the owner is enabled
 * and goes away after the owner is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/debug/DebugPanel.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// An overlay in the shape the game's tables take: a counter field and a button that bumps it.
struct CounterOverlay : Behaviour {
    int level = 3;
    int presses = 0;
    int token = 0;
    void OnEnable() override {
        // The callback captures this, so it must not run once the component is gone; the owner Ref
        // passed with it is what ties the entry to the component's life.
        token = DebugPanel::Get().Add(
            [this](DebugGui& gui) {
                if (gui.BeginWindow("Options")) {
                    gui.InputInt("Level", level);
                    if (gui.Button("Bump")) ++presses;
                }
                // Called whether or not BeginWindow returned true, so the two stay paired.
                gui.EndWindow();
            },
            Ref<Behaviour>(this));
    }
};

class DebugPanelTest : public ::testing::Test {
protected:
    test::Runtime rt;
    DebugRecorder& recorder() { return DebugPanel::Get().recorder(); }
};
}  // namespace

TEST_F(DebugPanelTest, HeadlessPassIsRecordedEachFrame) {
    auto* overlay = SceneObject::Create("dev")->AddComponent<CounterOverlay>();
    rt.Step();
    const DebugCall* field = recorder().Find(DebugCall::Kind::InputInt, "Level");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->value, "3");
    EXPECT_TRUE(recorder().Shows("Bump"));
    EXPECT_EQ(overlay->presses, 0);
}

TEST_F(DebugPanelTest, PressAndEntryTakeEffectOnceOnTheNextPass) {
    auto* overlay = SceneObject::Create("dev")->AddComponent<CounterOverlay>();
    recorder().Press("Bump");
    recorder().Enter("Level", "12");
    rt.Step();
    EXPECT_EQ(overlay->presses, 1);
    EXPECT_EQ(overlay->level, 12);
    // The recorded value is the one after the entry was applied, 12, not the 3 the field held when
    // the pass began.
    EXPECT_EQ(recorder().Find(DebugCall::Kind::InputInt, "Level")->value, "12");
    rt.Step();
    // The first pass used up the queued press, so a second pass does not count it again.
    EXPECT_EQ(overlay->presses, 1);
}

TEST_F(DebugPanelTest, BadEntryKeepsTheValueAndWarns) {
    auto* overlay = SceneObject::Create("dev")->AddComponent<CounterOverlay>();
    recorder().Enter("Level", "twelve");
    rt.Step();
    EXPECT_EQ(overlay->level, 3);
    EXPECT_TRUE(rt.logs().Contains("Debug field Level is not a whole number: twelve", LogLevel::Warning));
}

TEST_F(DebugPanelTest, OwnedOverlayFollowsItsOwner) {
    auto* overlay = SceneObject::Create("dev")->AddComponent<CounterOverlay>();
    rt.Step();
    EXPECT_TRUE(recorder().Shows("Bump"));

    overlay->SetEnabled(false);
    rt.Step();
    // Disabling the owner hides its entry but does not remove it, which is why enabling again
    // leads to two buttons.
    EXPECT_FALSE(recorder().Shows("Bump"));

    overlay->SetEnabled(true);  // adds a second entry; the first one is still there
    rt.Step();
    size_t buttons = 0;
    // Each comparison adds 0 or 1. Shows could not tell one button from two.
    for (auto& c : recorder().calls()) buttons += c.text == "Bump";
    EXPECT_EQ(buttons, 2u);

    Destroy(&overlay->sceneObject());
    rt.Step();
    rt.Step();
    EXPECT_TRUE(recorder().calls().empty());
    EXPECT_TRUE(DebugPanel::Get().empty());
}

TEST_F(DebugPanelTest, OverlayMayRemoveItselfWhileDrawing) {
    auto& panel = DebugPanel::Get();
    int drawn = 0;
    // Declared before the callback so it can be captured by reference; Add fills it in before the
    // first step reads it.
    int self = 0;
    self = panel.Add([&](DebugGui& gui) {
        gui.Text("once");
        ++drawn;
        // The callback keeps running and using its captures after this, so removal must not
        // destroy it in the middle of the call.
        panel.Remove(self);
        panel.Add([](DebugGui& g) { g.Text("next"); });
    });
    rt.Step();
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(recorder().Shows("once"));
    EXPECT_FALSE(recorder().Shows("next"));  // added during the pass: drawn from the next one on
    rt.Step();
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(recorder().Shows("next"));
}

TEST_F(DebugPanelTest, PlacedCallsKeepTheirGeometry) {
    DebugPanel::Get().Add([](DebugGui& gui) {
        gui.Box(Rect(0, 0, 1000, 240), Color(0, 0, 0, 0.5f));
        DebugStyle style;
        style.fontSize = 22;
        gui.Label(Rect(200, 60, 200, 60), "Inter", style);
        Vector2 scroll = gui.BeginScrollView(Rect(0, 300, 1000, 600), Vector2(0, 40), Rect(0, 0, 980, 900), 33);
        // With no scrolling queued, the view hands back the position it was given.
        EXPECT_EQ(scroll, Vector2(0, 40));
        gui.EndScrollView();
    });
    rt.Step();
    const DebugCall* label = recorder().Find(DebugCall::Kind::Label, "Inter");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect, Rect(200, 60, 200, 60));
    EXPECT_EQ(label->style.fontSize, 22);
    // Box, label, scroll begin and scroll end make four, kept in call order, so index 0 is the
    // box.
    ASSERT_EQ(recorder().calls().size(), 4u);
    EXPECT_EQ(recorder().calls()[0].color, Color(0, 0, 0, 0.5f));
}

TEST_F(DebugPanelTest, CheckboxTogglesOnPress) {
    bool on = false;
    DebugPanel::Get().Add([&](DebugGui& gui) { gui.Checkbox("Ads", on); });
    recorder().Press("Ads");
    rt.Step();
    EXPECT_TRUE(on);
    // The press flips the bool through its reference before the value is recorded.
    EXPECT_EQ(recorder().Find(DebugCall::Kind::Checkbox, "Ads")->value, "true");
}
