/*
 * Checks the small helpers around the UI: the click sound of a button, the touch queries and the
 * shadow settings of a body. The fixture sets up a screen, a canvas and a button whose listener
 * counts clicks. Two tests press that button with and without an audio handler in the scene, and a
 * third puts simulated fingers on and beside it. The shadow test needs no canvas and builds its
 * own runtime and objects.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputDriver.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/foundation/ui/ButtonClickSoundEffect.hpp"
#include "game/foundation/util/GameUtility.hpp"
#include "game/foundation/audio/OneShotUIAudioHandler.hpp"
#include "game/foundation/util/TouchUtility.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// A full-screen canvas with a 200 x 100 button in its middle that clicks with a sound.
struct ButtonScene : ::testing::Test {
    void SetUp() override {
        // The touch test relies on this size: (960, 540) is the middle of the screen and so falls
        // on the centred button, which covers x 860 to 1060 and y 490 to 590.
        Input::Current().SetScreenSize(1920, 1080);
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* play = SceneObject::Create("Play", &canvas->transform());
        play->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
        play->AddComponent<Image>();
        button = play->AddComponent<Button>();
        button->onClick.Add([this] { ++clicks; });
        play->AddComponent<ButtonClickSoundEffect>();
    }
    size_t Sounds() { return Runtime::Current().GetSubsystem<AudioSystem>().PlayingVoices().size(); }

    // Constructed with the fixture, before SetUp runs, so the scene objects made there already
    // have a runtime.
    test::Runtime rt;
    Button* button = nullptr;
    int clicks = 0;
};
}  // namespace

TEST_F(ButtonScene, AClickPlaysTheClickSoundBesideTheButtonsOwnListeners) {
    // 441 samples at 44100 a second last 10 ms. No frame is stepped between the press and the
    // check, so the voice is still there to be found.
    auto click = AudioClip::Create("click", 441, 1, 44100);
    SceneObject* audio = SceneObject::Create("UI Audio");
    // The button is not given this handler; its sound component has to find it when the click
    // comes.
    auto* handler = audio->AddComponent<OneShotUIAudioHandler>();
    handler->audioSource = audio->AddComponent<AudioSource>();
    handler->audioClipButtonClick = click.get();

    ASSERT_TRUE(EventSystem::Current().Press("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    auto voices = Runtime::Current().GetSubsystem<AudioSystem>().PlayingVoices();
    ASSERT_EQ(voices.size(), 1u);
    // Comparing the sample data shows that the voice plays this very clip.
    EXPECT_EQ(voices[0].clip, click->data());
}

// The sound component is on the button but no handler exists. The click must still reach the
// button's own listener, and no voice may start.
TEST_F(ButtonScene, WithoutAHandlerTheClickIsSilent) {
    ASSERT_TRUE(EventSystem::Current().Press("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Sounds(), 0u);
}

TEST_F(ButtonScene, TouchQueriesSeeFingersAndWhetherTheyAreOnTheUI) {
    InputDriver driver;
    driver.TouchDown(0, {960, 540});   // on the button
    // Finger 3 is the second touch, so its index and its id differ. GetTouch takes the index, 1,
    // while TouchedUI takes the finger id, 3; mixing them up would fail here.
    driver.TouchDown(3, {100, 100});   // on nothing
    // The touches are queried only once a frame has taken them in.
    rt.Step();
    ASSERT_EQ(TouchUtility::TouchCount(), 2);
    EXPECT_EQ(TouchUtility::GetTouch(1).fingerId, 3);
    EXPECT_TRUE(TouchUtility::TouchedUI(0));
    EXPECT_FALSE(TouchUtility::TouchedUI(3));
    EXPECT_TRUE(TouchUtility::Enabled());
    driver.TouchUp(0);
    driver.TouchUp(3);
    rt.Steps(2);
    EXPECT_EQ(TouchUtility::TouchCount(), 0);
}

TEST(GameUtility, ShadowsOfABodysPartsButTheFirst) {
    test::Runtime rt;
    SceneObject* person = SceneObject::Create("Person");
    SceneObject* body = SceneObject::Create("Body", &person->transform());
    std::vector<MeshRenderer*> parts;
    // The order of creation matters: Root comes first and must keep its defaults, casting and
    // receiving shadows, while Torso and Head take the new settings.
    for (const char* name : {"Root", "Torso", "Head"})
        parts.push_back(SceneObject::Create(name, &body->transform())->AddComponent<MeshRenderer>());
    GameUtility::SetShadowPerson(*person, ShadowCastingMode::Off, false);
    EXPECT_EQ(parts[0]->shadowCastingMode, ShadowCastingMode::On);
    EXPECT_TRUE(parts[0]->receiveShadows);
    for (size_t i = 1; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->shadowCastingMode, ShadowCastingMode::Off);
        EXPECT_FALSE(parts[i]->receiveShadows);
    }
    SceneObject* empty = SceneObject::Create("Empty");
    GameUtility::SetShadowPerson(*empty, ShadowCastingMode::Off, false);  // nothing to set, nothing breaks
}
