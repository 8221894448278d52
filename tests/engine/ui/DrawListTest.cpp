/*
 * Checks how UI text is split into coloured runs and how the scene is flattened into a list for
 * drawing. Each scene test builds canvases and graphics and then calls BuildUIDrawList with no
 * frame stepped, so the list has to reflect the scene as it stands at the call. Canvases form the
 * outer order, and the items in each carry values already resolved to screen pixels and final
 * colours.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/UIDrawList.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;
using namespace uitest;

namespace {

TEST(RichText, ColourTagsSplitTheText) {
    const Color base{0.5f, 0.5f, 0.5f, 1};
    const Color red{1, 0, 0, 1};
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    // Six hex digits give an opaque colour and eight add alpha, so 80 becomes 128 / 255. A closing
    // tag returns to the enclosing colour, and an unclosed one lasts to the end. Text that can't
    // be read as a colour tag stays literal, including the closing tag of a rejected opening one.
    Case cases[] = {
        {"plain", {{"plain", base}}},
        {"a <color=#FF0000>b</color> c", {{"a ", base}, {"b", red}, {" c", base}}},
        {"<color=#00FF0080>half</color>", {{"half", {0, 1, 0, 128.f / 255.f}}}},
        {"<color=red>x<color=#0000FF>y</color>z</color>", {{"x", red}, {"y", {0, 0, 1, 1}}, {"z", red}}},
        {"<color=#GG0000>bad</color>", {{"<color=#GG0000>bad</color>", base}}},
        {"<color=#FF0000>never closed", {{"never closed", red}}},
        {"stray </color> tag", {{"stray </color> tag", base}}},
        {"<b>bold</b>", {{"<b>bold</b>", base}}},
    };
    for (auto& c : cases) EXPECT_EQ(Text::ParseRichText(c.text, base), c.runs) << c.text;
}

class DrawListTest : public ::testing::Test {
protected:
    test::Runtime rt;
};

TEST_F(DrawListTest, CanvasesInSortingOrderAndGraphicsInDrawOrder) {
    // The higher canvas is made first, so creation order alone could not give the expected result.
    Canvas* top = MakeCanvas("Top", 10);
    Canvas* bottom = MakeCanvas("Bottom", -1);
    MakeImage("T", top->transform(), {10, 10});
    auto* b1 = MakeImage("B1", bottom->transform(), {10, 10});
    MakeImage("B1child", b1->transform(), {10, 10});
    MakeImage("B2", bottom->transform(), {10, 10});
    auto list = BuildUIDrawList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].canvas.Get(), bottom);
    std::vector<std::string> names;
    for (auto& item : list[0].items) names.push_back(item.source->sceneObject().name);
    // Parents come before their children, and a child's subtree before the next sibling.
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B1child", "B2"}));

    top->SetEnabled(false);
    EXPECT_EQ(BuildUIDrawList().size(), 1u);
}

TEST_F(DrawListTest, ItemsCarryScreenRectGroupAlphaFillAndTextRuns) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* panel = MakeRect("Panel", canvas->transform(), {400, 400});
    auto* group = panel->sceneObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    auto* image = MakeImage("Bar", panel->transform(), {200, 20}, {0, 100});
    image->color = {1, 0, 0, 0.8f};
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->fillAmount = 1.5f;
    auto* label = MakeRect("Label", panel->transform(), {300, 50})->sceneObject().AddComponent<Text>();
    label->text = "x<color=#00FF00>3</color>";
    label->fontSize = 30;
    label->rectTransform()->transform().SetLocalScale({2, 2, 1});
    panel->sceneObject().AddComponent<RectMask2D>();

    auto list = BuildUIDrawList();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].items.size(), 2u);
    const UIDrawItem& bar = list[0].items[0];
    EXPECT_EQ(bar.kind, UIDrawItem::Kind::Image);
    // The bar's centre is at (960, 640), so its lower left corner is (960 - 100, 640 - 10).
    EXPECT_EQ(bar.screenRect, Rect(860, 630, 200, 20));
    // Own alpha times group alpha: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(bar.color.a, 0.4f);
    EXPECT_FLOAT_EQ(bar.fillAmount, 1);
    EXPECT_EQ(bar.fillMethod, Image::FillMethod::Horizontal);
    ASSERT_TRUE(bar.clipRect);
    EXPECT_EQ(*bar.clipRect, Rect(760, 340, 400, 400));

    const UIDrawItem& text = list[0].items[1];
    EXPECT_EQ(text.kind, UIDrawItem::Kind::Text);
    ASSERT_EQ(text.runs.size(), 2u);
    EXPECT_EQ(text.runs[1].text, "3");
    // The group's alpha also applies to a colour set by a tag.
    EXPECT_EQ(text.runs[1].color, Color(0, 1, 0, 0.5f));
    // Font size 30 times the label's scale of 2, on a canvas at scale 1.
    EXPECT_FLOAT_EQ(text.pixelFontSize, 60);
}

}  // namespace
