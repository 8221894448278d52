/*
 * Checks a slider and a toggle button against real canvas objects. The fixture builds a horizontal
 * slider with a knob and an icon, and the tests move it in three ways: by handing it a made-up
 * pointer event, by setting its value directly, and by a simulated finger that travels through the
 * input driver and the frame loop. After a move they compare the stored value, the knob's anchored
 * position, the reported values or the icon. Two further sliders cover the vertical direction and
 * a zero width, and the last test stands apart with its own runtime and a toggle button.
 */
#include <gtest/gtest.h>

#include "engine/input/InputDriver.hpp"
#include "engine/render/Sprite.hpp"
#include "game/foundation/ui/SimpleSlider.hpp"
#include "game/foundation/ui/ToggleButton.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

using eng::Vector2;

namespace {

// A slider 400 wide and 40 high, centred on the screen, with its knob as a child.
class SimpleSliderTest : public ::testing::Test {
protected:
    eng::test::Runtime rt;
    eng::InputDriver driver;
    eng::Canvas* canvas = uitest::MakeCanvas("Canvas");
    eng::Image* back = uitest::MakeImage("Slider", canvas->transform(), {400, 40});
    eng::Image* knob = uitest::MakeImage("Knob", back->transform(), {30, 30});
    eng::Image* iconImage = uitest::MakeImage("Icon", canvas->transform(), {30, 30}, {-300, 0});
    // Two separate sprites, because the tests tell them apart by pointer and not by content.
    std::shared_ptr<eng::Sprite> on = std::make_shared<eng::Sprite>(), off = std::make_shared<eng::Sprite>();
    SimpleSlider* slider = nullptr;
    SimpleSliderPointer* pointer = nullptr;

    void SetUp() override {
        back->sceneObject().SetActive(false);  // wired as a scene would be, then created
        pointer = knob->sceneObject().AddComponent<SimpleSliderPointer>();
        slider = back->sceneObject().AddComponent<SimpleSlider>();
        slider->sliderRectTransform = eng::Ref<eng::RectTransform>(back->rectTransform());
        slider->pointerRectTransform = eng::Ref<eng::RectTransform>(knob->rectTransform());
        slider->pointer = eng::Ref<SimpleSliderPointer>(pointer);
        slider->icon = eng::Ref<eng::Image>(iconImage);
        slider->onIcon = on;
        slider->offIcon = off;
        back->sceneObject().SetActive(true);
    }
    // The knob is a child of the slider, so this x is measured from the slider's centre: -200 is
    // the left end and 200 the right.
    float knobX() const { return knob->rectTransform()->anchoredPosition().x; }
    // Builds an event at a point given from the centre of the canvas. That equals a point local to
    // the slider only because the slider sits in the centre; an off-centre slider would need its
    // position added.
    eng::PointerEventData At(float localX, float localY = 0) {
        eng::PointerEventData e;
        e.position = uitest::Screen({localX, localY});
        return e;
    }
};

TEST_F(SimpleSliderTest, DragSetsTheValueByTheSlideFormula) {
    struct Case {
        float localX, value, knob;
    };
    // value = (d + x) / 2d with d = 200, clamped; the knob stays inside [-d, d].
    Case cases[] = {{100, 0.75f, 100}, {-200, 0, -200}, {0, 0.5f, 0}, {-100, 0.25f, -100},
                    {350, 1, 200},     {-260, 0, -200}};
    for (auto& c : cases) {
        std::vector<float> reported;
        // Replaced on each pass, since the lambda holds a reference to that pass's own vector.
        slider->OnValueChanged = [&](float v) { reported.push_back(v); };
        // The pointer is 15 above the middle, which must not lift the knob: its y is checked to
        // stay 0.
        auto e = At(c.localX, 15);
        slider->OnDragBase(e);
        EXPECT_FLOAT_EQ(slider->NormalizedValue(), c.value) << c.localX;
        EXPECT_FLOAT_EQ(knobX(), c.knob) << c.localX;
        EXPECT_EQ(knob->rectTransform()->anchoredPosition().y, 0);
        // Exactly one report per drag, carrying the clamped value: at x = 350 the listener hears
        // 1, not 1.375.
        EXPECT_EQ(reported, std::vector<float>{c.value});
    }
}

TEST_F(SimpleSliderTest, SettingTheValueKeepsItUnclampedAndTheKnobInside) {
    std::vector<float> reported;
    slider->OnValueChanged = [&](float v) { reported.push_back(v); };
    // Clamping belongs to the drag, not to the setter. The value 1.5 would put the knob at 1.5 *
    // 400 - 200 = 400, so only its position is held to 200.
    slider->SetNormalizedValue(1.5f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1.5f);
    EXPECT_FLOAT_EQ(knobX(), 200) << "at the right end";
    slider->SetNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(knobX(), -100);
    slider->SetNormalizedValue(-1);
    EXPECT_FLOAT_EQ(knobX(), -200);
    EXPECT_EQ(reported, (std::vector<float>{1.5f, 0.25f, -1}));
}

TEST_F(SimpleSliderTest, ItsOwnListenerShowsTheIconForOnAndOff) {
    // No OnValueChanged is assigned here, so the icon has to follow the value without one.
    // Anything above zero, even 0.3, counts as on.
    slider->SetNormalizedValue(0.3f);
    EXPECT_EQ(iconImage->sprite, on);
    slider->SetNormalizedValue(0);
    EXPECT_EQ(iconImage->sprite, off);
}

TEST_F(SimpleSliderTest, DraggingTheKnobWithAFingerMovesTheSlider) {
    // Grab the knob at the centre and drag it to local x = 100.
    driver.Drag(uitest::Screen({0, 0}), uitest::Screen({100, 0}), 5);
    rt.Steps(7);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.75f);
    EXPECT_FLOAT_EQ(knobX(), 100);
    EXPECT_EQ(iconImage->sprite, on);
}

// Half the length is now 150, taken from the height, so y = 75 gives (150 + 75) / 300 = 0.75. The
// pointer's x of 10 is ignored and the knob stays at x = 0. Neither an icon nor a pointer
// component is assigned, so the slider must work without them.
TEST_F(SimpleSliderTest, VerticalSliderUsesItsHeight) {
    auto* column = uitest::MakeImage("Column", canvas->transform(), {40, 300});
    auto* k = uitest::MakeImage("K", column->transform(), {30, 30});
    column->sceneObject().SetActive(false);
    auto* s = column->sceneObject().AddComponent<SimpleSlider>();
    s->direction = SimpleSlider::Direction::Vertical;
    s->sliderRectTransform = eng::Ref<eng::RectTransform>(column->rectTransform());
    s->pointerRectTransform = eng::Ref<eng::RectTransform>(k->rectTransform());
    column->sceneObject().SetActive(true);
    auto e = At(10, 75);
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.75f);
    EXPECT_EQ(k->rectTransform()->anchoredPosition(), Vector2(0, 75));
}

// With a width of 0 the slide formula would divide by zero; the value must come out as a plain 0.
// The knob is left unassigned as well, so the drag must cope with having nothing to move.
TEST_F(SimpleSliderTest, SliderWithoutLengthReadsZero) {
    auto* flat = uitest::MakeImage("Flat", canvas->transform(), {0, 40});
    auto* s = flat->sceneObject().AddComponent<SimpleSlider>();
    s->sliderRectTransform = eng::Ref<eng::RectTransform>(flat->rectTransform());
    auto e = At(50);
    s->OnDrag(e);
    EXPECT_EQ(s->NormalizedValue(), 0);
}

TEST(ToggleButtonTest, ShowsItsSpriteOnlyWhenTheStateChanges) {
    eng::test::Runtime rt;
    auto* obj = eng::SceneObject::Create("Tab");
    auto* image = obj->AddComponent<eng::Image>();
    auto* toggle = obj->AddComponent<ToggleButton>();
    auto normal = std::make_shared<eng::Sprite>(), selected = std::make_shared<eng::Sprite>(),
         placed = std::make_shared<eng::Sprite>();
    toggle->normalSprite = normal;
    toggle->selectedSprite = selected;
    toggle->image = eng::Ref<eng::Image>(image);
    // A third sprite, neither normal nor selected, makes it visible whether the toggle has touched
    // the image at all.
    image->sprite = placed;

    struct Step {
        bool select;
        std::shared_ptr<eng::Sprite> shown;
    };
    // Starts unselected: selecting false first changes nothing, so the scene's sprite stays.
    Step steps[] = {{false, placed}, {true, selected}, {true, selected}, {false, normal}, {true, selected}};
    for (auto& s : steps) {
        toggle->SetSelected(s.select);
        EXPECT_EQ(image->sprite, s.shown);
    }
}

}  // namespace
