/*
 * Checks the volume facade against the mixer it drives, and then the components that play clips
 * through audio sources. A group's volume and on/off state go in through the facade and come out
 * as decibels on a named mixer parameter, which the tests read with a small helper. The clip tests
 * share a fixture with three clips and one source, and look at the source or at the audio system's
 * voices to see what was started.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Runtime.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/audio/AudioUtility.hpp"
#include "game/foundation/audio/MusicMenu.hpp"
#include "game/foundation/audio/OneShotUIAudioHandler.hpp"
#include "game/foundation/audio/SFXClipVariant.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
float Parameter(const char* name) {
    // Starts at 1, a level no test expects, so a failed lookup cannot pass for 0 dB.
    float db = 1;
    EXPECT_TRUE(AudioMaster::GetInstance().audioMixer->GetFloat(name, db)) << name;
    return db;
}
}  // namespace

TEST(AudioMaster, VolumesBecomeDecibelsLinearly) {
    test::Runtime rt;
    AudioMaster& audio = AudioMaster::GetInstance();
    struct Case {
        float volume, db;
    };
    // The volume is limited to 0..1 and then mapped as 80 * (volume - 1): 0.25 gives -60, while
    // 1.7 and -0.1 land on the two ends, 0 and -80.
    for (auto c : {Case{1, 0}, Case{0.5f, -40}, Case{0.25f, -60}, Case{0, -80}, Case{1.7f, 0}, Case{-0.1f, -80}}) {
        audio.SetVolume(AudioGroup::Music, c.volume);
        EXPECT_FLOAT_EQ(Parameter("MusicVolume"), c.db) << c.volume;
    }
    audio.SetVolume(AudioGroup::Music, 0.25f);
    // Switching off writes -80 to the mixer but keeps the stored 0.25, which is how switching on
    // again gets back to -60.
    audio.SetEnabled(AudioGroup::Music, false);
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), -80);
    EXPECT_FLOAT_EQ(audio.GetVolume(AudioGroup::Music), 0.25f);
    EXPECT_FALSE(audio.IsEnabled(AudioGroup::Music));
    audio.SetEnabled(AudioGroup::Music, true);
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), -60);
}

TEST(AudioMaster, EachGroupHasItsPathAndParameter) {
    test::Runtime rt;
    AudioMaster& audio = AudioMaster::GetInstance();
    struct Case {
        AudioGroup group;
        const char* path;
        const char* parameter;
    };
    for (auto c : {Case{AudioGroup::Master, "Master", "MasterVolume"},
                   Case{AudioGroup::Music, "Master/Music", "MusicVolume"},
                   Case{AudioGroup::Effect, "Master/Effect", "EffectVolume"},
                   Case{AudioGroup::Car, "Master/Effect/Car", "CarVolume"},
                   Case{AudioGroup::Environment, "Master/Effect/Environment", "EnvironmentVolume"},
                   Case{AudioGroup::UI, "Master/UI", "UIVolume"}}) {
        // An assertion, because the next line dereferences the group.
        ASSERT_NE(audio.GetAudioMixerGroup(c.group), nullptr) << c.path;
        EXPECT_EQ(audio.GetAudioMixerGroup(c.group)->path(), c.path);
        // Building the facade pushes nothing: the mixer keeps its own values until set.
        EXPECT_FLOAT_EQ(Parameter(c.parameter), 0);
        EXPECT_FLOAT_EQ(audio.GetVolume(c.group), 1);
        EXPECT_TRUE(audio.IsEnabled(c.group));
        audio.SetVolume(c.group, 0.5f);
        // Each parameter holds the group's own level: the -40 already set on Master does not add
        // to the groups below it.
        EXPECT_FLOAT_EQ(Parameter(c.parameter), -40) << c.parameter;
    }
    // Routing a source: muting the effects silences the car group below it.
    auto* source = SceneObject::Create("Engine")->AddComponent<AudioSource>();
    AudioUtility::SetAudioGroup(*source, AudioGroup::Car);
    EXPECT_EQ(source->outputAudioMixerGroup, audio.GetAudioMixerGroup(AudioGroup::Car));
    audio.SetEnabled(AudioGroup::Effect, false);
    // The car group's own parameter still stands at -40, so the silence comes from its parent. As
    // a plain amplitude -80 dB would be 0.0001; the exact 0 means the mixer treats its floor as
    // silence.
    EXPECT_FLOAT_EQ(audio.audioMixer->EffectiveGain(source->outputAudioMixerGroup), 0);
}

TEST(AudioMaster, AMissingAssetLeavesAFacadeThatDoesNothing) {
    test::Runtime rt;
    // Has to be registered before the first GetInstance call, which is where the asset is loaded.
    rt.runtime().resources().RegisterFactory("AudioMasterInstance", [] { return nullptr; });
    AudioMaster& audio = AudioMaster::GetInstance();
    EXPECT_TRUE(rt.logs().Contains("AudioMasterInstance could not be loaded", LogLevel::Error));
    audio.SetVolume(AudioGroup::Music, 0.3f);
    // Volumes are still remembered without a mixer; only the group lookup comes back null.
    EXPECT_FLOAT_EQ(audio.GetVolume(AudioGroup::Music), 0.3f);
    EXPECT_EQ(audio.GetAudioMixerGroup(AudioGroup::Music), nullptr);
    // The facade stays the instance after the failed load, so callers keep the state they set.
    EXPECT_EQ(&AudioMaster::GetInstance(), &audio);
}

namespace {
// Three one-second clips, a source, and the clip-variant player on it.
struct ClipFixture : ::testing::Test {
    void SetUp() override {
        for (const char* name : {"a", "b", "c"}) {
            // 1000 samples in one channel at 1000 per second make one second. The raw pointers
            // stay valid as the vector grows, because the clips live on the heap and only their
            // owners move.
            owned.push_back(AudioClip::Create(name, 1000, 1, 1000));
            clips.push_back(owned.back().get());
        }
        object = SceneObject::Create("Music");
        source = object->AddComponent<AudioSource>();
        variant = object->AddComponent<SFXClipVariant>();
        // The clip list is left empty here; tests that need clips assign it, and the no-clips test
        // depends on it being empty.
        variant->audioSource = source;
    }
    test::Runtime rt;
    std::vector<std::unique_ptr<AudioClip>> owned;
    std::vector<AudioClip*> clips;
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
    SFXClipVariant* variant = nullptr;
};
}  // namespace

TEST_F(ClipFixture, PlayByRotationIndexWrapsAroundTheClips) {
    variant->audioClips = clips;
    struct Case {
        int index;
        const char* clip;
    };
    // With three clips, 7 wraps to 1, which is "b". -1 must count back from the end to "c",
    // whereas a bare C++ remainder would give -1.
    for (auto c : {Case{0, "a"}, Case{7, "b"}, Case{2, "c"}, Case{-1, "c"}}) {
        variant->Play(c.index);
        ASSERT_NE(variant->currentClip, nullptr);
        EXPECT_EQ(variant->currentClip->name, c.clip) << c.index;
        EXPECT_EQ(source->clip, variant->currentClip);
        EXPECT_TRUE(source->isPlaying());
    }
    variant->PlayDelayed(0.5f);
    // A delayed start counts as playing at once, but the playback time stays at 0 until the delay
    // is over; 0.25 s is half of it.
    EXPECT_TRUE(source->isPlaying());
    rt.Step(0.25);
    EXPECT_FLOAT_EQ(source->time(), 0);
    variant->Play();
    // Without an index the choice of clip is left open, so the test asks only that it is one of
    // the three.
    EXPECT_NE(std::find(clips.begin(), clips.end(), variant->currentClip), clips.end());
}

TEST_F(ClipFixture, NoClipsOrNoSourceDoNothing) {
    variant->Play();
    variant->Play(3);
    variant->PlayDelayed(1);
    EXPECT_EQ(variant->currentClip, nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(rt.logs().Contains("has no clips", LogLevel::Warning));

    variant->audioClips = clips;
    variant->audioSource = nullptr;
    variant->Play(1);
    // The current clip stays null even though clips are now set, so a missing source must stop the
    // call before a clip is recorded.
    EXPECT_EQ(variant->currentClip, nullptr);
    EXPECT_TRUE(rt.logs().Contains("has no audio source", LogLevel::Warning));

    // Neither clips nor a source are set on this one, so its automatic start must cope with having
    // nothing to play.
    auto* music = SceneObject::Create("Menu")->AddComponent<MusicMenu>();
    rt.Step();
    EXPECT_EQ(music->currentClip, nullptr);
}

TEST_F(ClipFixture, MenuMusicStartsItself) {
    auto* music = object->AddComponent<MusicMenu>();
    music->audioClips = clips;
    music->audioSource = source;
    // The clips and source are assigned after the component is added, so playback has to begin
    // with the first step and not on creation.
    rt.Step();
    ASSERT_NE(music->currentClip, nullptr);
    EXPECT_EQ(source->clip, music->currentClip);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(ClipFixture, UiSoundsPlayAsOneShotsOnTheNewestHandler) {
    auto* first = SceneObject::Create("UI Audio")->AddComponent<OneShotUIAudioHandler>();
    auto* handler = object->AddComponent<OneShotUIAudioHandler>();
    // Adding a second handler replaces the first as the current one.
    EXPECT_EQ(OneShotUIAudioHandler::current.Get(), handler);
    handler->audioSource = source;
    handler->audioClipButtonClick = clips[0];
    handler->audioClipPopupShop = clips[1];
    handler->PlayButtonClick();
    handler->PlayPopupShow();
    auto voices = Runtime::Current().GetSubsystem<AudioSystem>().PlayingVoices();
    // Both sounds are voices at the same time: the second one-shot does not cut off the first, and
    // the source's own clip stays unset.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_TRUE(voices[0].oneShot);
    EXPECT_EQ(voices[0].clip, clips[0]->data());
    EXPECT_EQ(voices[1].clip, clips[1]->data());
    EXPECT_EQ(source->clip, nullptr);

    // The older handler is no longer current but can still be called directly.
    first->PlayButtonClick();  // no source: a warning, nothing else
    EXPECT_TRUE(rt.logs().Contains("UI Audio has no audio source", LogLevel::Warning));
}
