/*
 * Checks that a settings switch keeps its two faces, its icon and the stored haptic setting in
 * step. The fixture wires the switch to a real button while the object is inactive and then
 * activates it. The tests change the state through SetStatus or by pressing the button through the
 * event system, and ExpectShows then compares the outcomes with one expected value.
 */
#include <gtest/gtest.h>

#include "engine/core/Prefs.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/foundation/config/HapticData.hpp"
#include "game/foundation/ui/SimpleSwitch.hpp"
#include "tests/engine/ui/UIScene.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

// The vibration switch as the settings screen holds it: a button, an on and an off face, an icon.
class SimpleSwitchTest : public ::testing::Test {
protected:
    eng::test::Runtime rt;
    eng::Canvas* canvas = uitest::MakeCanvas("Canvas");
    eng::Image* buttonImage = uitest::MakeImage("Vibrate", canvas->transform(), {120, 60});
    eng::SceneObject* onFace = &uitest::MakeRect("On", buttonImage->transform(), {60, 60})->sceneObject();
    eng::SceneObject* offFace = &uitest::MakeRect("Off", buttonImage->transform(), {60, 60})->sceneObject();
    eng::Image* iconImage = uitest::MakeImage("Icon", canvas->transform(), {40, 40}, {-200, 0});
    std::shared_ptr<eng::Sprite> onIcon = std::make_shared<eng::Sprite>();
    std::shared_ptr<eng::Sprite> offIcon = std::make_shared<eng::Sprite>();
    SimpleSwitch* sw = nullptr;

    void SetUp() override {
        auto* button = buttonImage->sceneObject().AddComponent<eng::Button>();
        buttonImage->sceneObject().SetActive(false);  // wired as the scene would be, then created
        sw = buttonImage->sceneObject().AddComponent<SimpleSwitch>();
        sw->onSwitch = eng::Ref<eng::SceneObject>(onFace);
        sw->offSwitch = eng::Ref<eng::SceneObject>(offFace);
        sw->onClickChangeButton = eng::Ref<eng::Button>(button);
        sw->onIcon = onIcon;
        sw->offIcon = offIcon;
        sw->icon = eng::Ref<eng::Image>(iconImage);
        buttonImage->sceneObject().SetActive(true);
    }
    // The faces are opposites, so exactly one may be active. The preference is read with a default
    // of -1, so a key that was never written fails for on and for off alike.
    void ExpectShows(bool on) {
        EXPECT_EQ(onFace->activeSelf(), on);
        EXPECT_EQ(offFace->activeSelf(), !on);
        EXPECT_EQ(iconImage->sprite, on ? onIcon : offIcon);
        EXPECT_EQ(eng::Prefs::GetInt("Haptic", -1), on ? 1 : 0);
        EXPECT_EQ(HapticData::GetStatus(), on);
    }
};

TEST_F(SimpleSwitchTest, SetStatusStoresTheHapticSettingEveryTime) {
    // The order covers a change in both directions and a repeated true, which must leave the same
    // state behind.
    for (bool on : {false, true, true, false}) {
        sw->SetStatus(on);
        ExpectShows(on);
    }
}

TEST_F(SimpleSwitchTest, ItsButtonFlipsTheSwitch) {
    sw->SetStatus(true);
    // Press finds the button by its path of object names, so renaming the canvas or the button
    // breaks it. The assert stops the test when no press took place, as the state would then say
    // nothing about the switch.
    ASSERT_TRUE(eng::EventSystem::Current().Press("Canvas/Vibrate"));
    ExpectShows(false);
    ASSERT_TRUE(eng::EventSystem::Current().Press("Canvas/Vibrate"));
    ExpectShows(true);
}

// SetStatus is not called first, so the press starts from the switch's initial state. That state
// has to count as off for the flip to end at on.
TEST_F(SimpleSwitchTest, FirstPressOfAFreshSwitchTurnsItOn) {
    eng::EventSystem::Current().Press("Canvas/Vibrate");
    ExpectShows(true);
}

}  // namespace
