/*
 * Drives two play-mode screen controllers on bare scene objects and checks what they leave behind:
 * arrow alpha, reported indices and active flags. Each test creates its runtime before any scene
 * object and wires the controller's public fields by hand before the first call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using eng::SceneObject;

// The carousel steps only within the characters left and dims the arrow that has nowhere to go.
TEST(TrackScreens, CarouselStepsWithinTheCharactersLeft) {
    eng::test::Runtime rt;
    auto* ui = SceneObject::Create("SCRUI")->AddComponent<SCRUIController>();
    ui->buttonPrev = SceneObject::Create("Prev")->AddComponent<eng::Image>();
    ui->buttonNext = SceneObject::Create("Next")->AddComponent<eng::Image>();
    std::vector<int> changes, chosen;
    ui->OnSelectChange = [&](int i) { changes.push_back(i); };
    ui->OnChoose = [&](int i) { chosen.push_back(i); };

    struct Case {
        int current, total;
        float prevAlpha, nextAlpha;
    } cases[] = {{0, 4, 0.2f, 1}, {2, 4, 1, 1}, {3, 4, 1, 0.2f}, {0, 1, 0.2f, 0.2f}};
    // The cases run in a row on one controller with no step in between, so SetIndex must apply the
    // alpha at once, also when an arrow goes from dim back to 1. With 0 of 1 the entry is both
    // first and last, so both arrows are dim.
    for (const Case& c : cases) {
        ui->SetIndex(c.current, c.total);
        EXPECT_FLOAT_EQ(ui->buttonPrev->color.a, c.prevAlpha) << c.current << "/" << c.total;
        EXPECT_FLOAT_EQ(ui->buttonNext->color.a, c.nextAlpha) << c.current << "/" << c.total;
    }

    ui->SetIndex(3, 4);
    ui->Next();  // already at the last
    EXPECT_TRUE(changes.empty());
    ui->Prev();
    ui->Choose();
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(chosen, std::vector<int>{2});
    // 20 steps of 1/60 s make 0.33 s, past the end of the fade, so the exact value 1 can be
    // expected.
    rt.Steps(20, 1.0 / 60);  // the arrows fade over 0.25 s
    EXPECT_FLOAT_EQ(ui->buttonNext->color.a, 1);
}

// With no resets left the reset button stays hidden, whatever the manager asks.
TEST(TrackScreens, ResetButtonNeedsResetsLeft) {
    eng::test::Runtime rt;
    auto* hud = SceneObject::Create("TrackPlayUI")->AddComponent<TrackPlayUIController>();
    hud->backButton = SceneObject::Create("Reset");
    hud->textResetCount = SceneObject::Create("Count")->AddComponent<eng::Text>();
    hud->SetResetRemainingCount(0);
    hud->SetBackButtonEnabled(true);
    EXPECT_FALSE(hud->backButton->activeSelf());
    EXPECT_FALSE(hud->textResetCount->sceneObject().activeSelf());
    hud->SetResetRemainingCount(2);
    // Raising the count is enough to show the button: SetBackButtonEnabled isn't called again.
    EXPECT_TRUE(hud->backButton->activeSelf());
    EXPECT_EQ(hud->textResetCount->text, "x2");
    hud->SetBackButtonEnabled(false);
    EXPECT_FALSE(hud->backButton->activeSelf());
}

}  // namespace
