/*
 * Steps a runtime through simulated time and checks what audio sources do to the voices kept by
 * the audio system. Playing adds voices, each step moves their play heads and refreshes their
 * settings from source, mixer and listener, and a source's time and isPlaying follow the state of
 * its voices. Clip storage, distance gain and the Doppler shift are checked too, partly on bare
 * voices with no runtime. An installed output takes over moving the play heads, which the system
 * otherwise does itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// A runtime with a one-second mono clip at 1000 Hz and a source holding it.
struct SourceFixture : ::testing::Test {
    void SetUp() override {
        clip = AudioClip::Create("beep", 1000, 1, 1000);
        object = SceneObject::Create("Speaker");
        source = object->AddComponent<AudioSource>();
        // Keeps the source silent until a test calls Play itself.
        source->playOnAwake = false;
        source->clip = clip.get();
    }
    AudioSystem& system() { return Runtime::Current().GetSubsystem<AudioSystem>(); }

    // Declared first, so it is built before the clip and destroyed after it. The object and source
    // below are plain pointers that the fixture does not delete.
    test::Runtime rt;
    std::unique_ptr<AudioClip> clip;
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
};
}  // namespace

TEST(AudioClip, HoldsPcmAndRefusesDataThatDoesNotFit) {
    test::Runtime rt;
    auto clip = AudioClip::Create("stereo", 4, 2, 8000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_EQ(clip->channels(), 2);
    // Four frames at 8000 Hz last 4 / 8000 = 0.0005 s; the channel count does not enter.
    EXPECT_FLOAT_EQ(clip->length(), 0.0005f);
    std::vector<float> in{0.5f, -0.5f, 0.25f, -0.25f};
    // Offsets count frames, not floats: four floats are two stereo frames, which written at frame
    // 2 fill the clip exactly to its end.
    EXPECT_TRUE(clip->SetData(in, 2));
    std::vector<float> out(8);
    EXPECT_TRUE(clip->GetData(out, 0));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 0.5f, -0.5f, 0.25f, -0.25f}));
    // Two frames from frame 3 would end at 5, past the clip's 4, so the write is refused as a
    // whole. The read below fails the same way: eight floats are four frames, and from frame 1
    // they also end at 5.
    EXPECT_FALSE(clip->SetData(in, 3));
    EXPECT_FALSE(clip->GetData(out, 1));
    EXPECT_EQ(AudioClip::Create("bad", 10, 0, 8000), nullptr);
}

TEST_F(SourceFixture, PlaybackAdvancesWithRealTimeAndEnds) {
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
    rt.Step(0.25);
    EXPECT_NEAR(source->time(), 0.25, 1e-4);
    // Audio keeps time while the game is frozen.
    Time::SetTimeScale(0);
    rt.Step(0.25);
    EXPECT_NEAR(source->time(), 0.5, 1e-4);
    Time::SetTimeScale(1);
    // The head is at 0.5 s and 0.75 s more passes the clip's one second, so the voice ends and the
    // time reads 0 again.
    rt.Steps(3, 0.25);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(SourceFixture, PitchLoopPauseAndTime) {
    source->loop = true;
    source->pitch = 2;
    source->Play();
    rt.Steps(3, 0.2);  // 1.2 s of clip at double speed
    EXPECT_TRUE(source->isPlaying());
    // The looping head wraps rather than stops: 1.2 s into a one-second clip is 0.2 s.
    EXPECT_NEAR(source->time(), 0.2, 1e-3);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    rt.Step(0.3);
    EXPECT_NEAR(source->time(), 0.2, 1e-3);
    source->UnPause();
    source->SetTime(0.5f);
    rt.Step(0.1);
    // 0.5 s plus 0.1 s at double speed. The 0.3 s spent paused adds nothing.
    EXPECT_NEAR(source->time(), 0.7, 1e-3);
    // Play starts over.
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(SourceFixture, DelayedPlayWaitsBeforeTheClipMoves) {
    source->PlayDelayed(0.5f);
    // A source waiting out its delay already counts as playing, although its voice is not listed
    // among the playing ones until the delay is over.
    EXPECT_TRUE(source->isPlaying());
    rt.Step(0.3);
    EXPECT_FLOAT_EQ(source->time(), 0);
    EXPECT_TRUE(system().PlayingVoices().empty());
    rt.Step(0.3);
    // The second step first uses up the 0.2 s of delay that is left, and just the remaining 0.1 s
    // moves the clip. Time beyond the delay is not lost at the frame boundary.
    EXPECT_NEAR(source->time(), 0.1, 1e-4);
    EXPECT_EQ(system().PlayingVoices().size(), 1u);
}

TEST_F(SourceFixture, OneShotsPlayBesideTheClipAndStopWithIt) {
    auto click = AudioClip::Create("click", 100, 1, 1000);
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(click.get(), 0.5f);
    auto voices = system().PlayingVoices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FALSE(voices[0].oneShot);
    EXPECT_TRUE(voices[1].oneShot);
    // The scale given to the one-shot multiplies the source's volume: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(voices[1].volume, 0.25f);
    EXPECT_EQ(voices[1].clip, click->data());
    rt.Step(0.2);  // the click (0.1 s) is over, the clip plays on
    EXPECT_EQ(system().PlayingVoices().size(), 1u);
    source->PlayOneShot(click.get());
    // Stop ends the one-shots along with the main clip.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(system().PlayingVoices().empty());
    // Only the one-shot sounds: the source still counts as playing.
    source->PlayOneShot(click.get());
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SourceFixture, DisablingStopsAndADisabledSourceDoesNotPlay) {
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(system().PlayingVoices().empty());
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(rt.logs().Contains("Can not play a disabled audio source", LogLevel::Warning));
    source->SetEnabled(true);
    source->Play();
    // Deactivating the object has the same effect on the source as disabling the component.
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SourceFixture, PlayOnAwakePlaysWhenEnabledAndACopyStartsItsOwnVoice) {
    // The source is already enabled here, so the flag matters for the copy made below; the
    // original is started by hand.
    source->playOnAwake = true;
    source->loop = true;
    source->Play();
    rt.Step(0.25);
    SceneObject* copy = Instantiate(*object);
    auto* copied = copy->GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->clip, clip.get());
    EXPECT_TRUE(copied->loop);
    // The copy plays from the start on its own; the original is not disturbed.
    EXPECT_TRUE(copied->isPlaying());
    EXPECT_FLOAT_EQ(copied->time(), 0);
    EXPECT_NEAR(source->time(), 0.25, 1e-4);
    copied->Stop();
    EXPECT_TRUE(source->isPlaying());
    DestroyImmediate(copy);
    // Destroying the copy leaves the original's voice as the one still playing.
    EXPECT_EQ(system().PlayingVoices().size(), 1u);
}

TEST_F(SourceFixture, VoicesCarryWhatAnOutputNeeds) {
    AudioMixer mixer;
    // Master's -6.0206 dB is a factor of 0.5. The Effect group adds no change of its own at first,
    // which gives the group gain of 0.5 expected below.
    mixer.AddGroup("Master", -6.0206f);
    mixer.AddGroup("Master/Effect");
    mixer.ExposeVolume("EffectVolume", "Master/Effect");
    source->outputAudioMixerGroup = mixer.FindGroup("Master/Effect");
    source->volume = 0.8f;
    source->pitch = 1.5f;
    source->loop = true;
    source->spatialBlend = 1;
    source->minDistance = 2;
    source->maxDistance = 20;
    object->transform().SetPosition({0, 0, 8});
    auto* ears = SceneObject::Create("Ears")->AddComponent<AudioListener>();
    source->Play();
    rt.Step(0.1);

    auto voices = system().PlayingVoices();
    ASSERT_EQ(voices.size(), 1u);
    const AudioVoice& v = voices[0];
    EXPECT_EQ(v.clip, clip->data());
    EXPECT_NEAR(v.position, 150, 1e-3);  // 0.1 s at 1.5 times 1000 Hz
    EXPECT_FLOAT_EQ(v.volume, 0.8f);
    EXPECT_FLOAT_EQ(v.pitch, 1.5f);
    EXPECT_TRUE(v.loop);
    EXPECT_FLOAT_EQ(v.spatialBlend, 1);
    EXPECT_FLOAT_EQ(v.minDistance, 2);
    EXPECT_FLOAT_EQ(v.maxDistance, 20);
    EXPECT_EQ(v.worldPosition, Vector3(0, 0, 8));
    EXPECT_NEAR(v.groupGain, 0.5f, 1e-4);
    auto listener = system().listener();
    EXPECT_TRUE(listener.present);
    // Volume 0.8, group gain 0.5 and distance gain multiply. The source is 8 units from the
    // listener with a near distance of 2, so the distance gain is 2 / 8 = 0.25 and the whole is
    // 0.1.
    EXPECT_NEAR(v.Gain(listener), 0.8f * 0.5f * 0.25f, 1e-4);

    // Changes reach the voice by the end of the next frame.
    mixer.SetFloat("EffectVolume", -80);
    source->volume = 0.4f;
    ears->SetEnabled(false);
    // The voice keeps its own copy of these values, so a step is needed before the changes show.
    // At -80 dB the group gain is exactly 0, not merely small.
    rt.Step(0.01);
    voices = system().PlayingVoices();
    EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(voices[0].groupGain, 0);
    EXPECT_FALSE(system().listener().present);
}

TEST(AudioVoice, SpatialGainFallsOffBetweenTheDistances) {
    AudioListenerState ears;
    ears.present = true;
    struct Case {
        float blend, distance, expected;
    };
    // Fully spatial gain is near distance over distance: 1 / 2 = 0.5 and 1 / 10 = 0.1. Inside the
    // near distance it stays 1, and beyond the far distance it stays at its value there, so 100
    // gives 0.1 as well. The blend mixes this with the plain gain of 1: at 0.5 and distance 10,
    // 0.5 * 1 + 0.5 * 0.1 = 0.55.
    for (auto c : {Case{1, 0, 1}, Case{1, 1, 1}, Case{1, 2, 0.5f}, Case{1, 10, 0.1f}, Case{1, 100, 0.1f},
                   Case{0.5f, 10, 0.55f}, Case{0, 10, 1}}) {
        AudioVoice v;
        v.spatialBlend = c.blend;
        v.minDistance = 1;
        v.maxDistance = 10;
        v.worldPosition = {c.distance, 0, 0};
        EXPECT_NEAR(v.SpatialGain(ears), c.expected, 1e-5) << c.blend << " at " << c.distance;
    }
    AudioVoice v;
    v.spatialBlend = 1;
    v.worldPosition = {50, 0, 0};
    EXPECT_FLOAT_EQ(v.SpatialGain(AudioListenerState{}), 1);  // nobody listening: nothing to fall off from
}

namespace {
// An output that moves play heads itself, as a device output does from its callback.
class CountingOutput : public AudioOutput {
public:
    // The counter belongs to the caller and is held by reference, so it must live as long as
    // updates can arrive.
    explicit CountingOutput(int& updates) : updates_(updates) {}
    void Update(AudioSystem&, double) override { ++updates_; }

private:
    int& updates_;
};
}  // namespace

TEST_F(SourceFixture, AnOutputOfItsOwnDrivesThePlayHeads) {
    int updates = 0;
    system().SetOutput(std::make_unique<CountingOutput>(updates));
    source->Play();
    rt.Steps(2, 0.25);
    EXPECT_EQ(updates, 2);
    // This output counts but moves nothing, so the play head stands still although two frames have
    // passed.
    EXPECT_FLOAT_EQ(source->time(), 0);
    // The callback works on the live voices, not on copies: advancing them shows in the source's
    // time, and clearing the list makes the source read as stopped.
    system().WithVoices([](std::vector<AudioVoice>& voices, const AudioListenerState&) {
        for (auto& v : voices) v.Advance(0.5);
    });
    EXPECT_NEAR(source->time(), 0.5, 1e-4);
    system().WithVoices([](std::vector<AudioVoice>& voices, const AudioListenerState&) { voices.clear(); });
    EXPECT_FALSE(source->isPlaying());
    // With no output installed the system moves the play heads itself again, as the next step
    // shows.
    system().SetOutput(nullptr);
    source->Play();
    rt.Step(0.25);
    EXPECT_NEAR(source->time(), 0.25, 1e-4);
}

// A source passing the listener rises in pitch as it comes and falls as it goes, by the source's level.
TEST(AudioSourceDoppler, ShiftFollowsTheVelocitiesScaledByTheLevel) {
    constexpr float c = kSpeedOfSound;
    struct Case {
        const char* what;
        float level;
        Vector3 sourceVelocity;
        Vector3 listenerVelocity;
        float blend;
        float expected;
    };
    // The listener sits at the origin, the source 100 m ahead on +z.
    for (Case k : {Case{"approaching", 1, {0, 0, -34.3f}, {0, 0, 0}, 1, c / (c - 34.3f)},
                   Case{"half level", 0.5f, {0, 0, -34.3f}, {0, 0, 0}, 1, c / (c - 17.15f)},
                   Case{"receding", 1, {0, 0, 34.3f}, {0, 0, 0}, 1, c / (c + 34.3f)},
                   Case{"crossing", 1, {20, 0, 0}, {0, 0, 0}, 1, 1},
                   Case{"listener closing in", 1, {0, 0, 0}, {0, 0, 34.3f}, 1, (c + 34.3f) / c},
                   Case{"level zero", 0, {0, 0, -34.3f}, {0, 0, 0}, 1, 1},
                   Case{"plain sound", 1, {0, 0, -34.3f}, {0, 0, 0}, 0, 1}}) {
        SCOPED_TRACE(k.what);
        test::Runtime local;
        auto beep = AudioClip::Create("beep", 1000, 1, 1000);
        auto* speaker = SceneObject::Create("Speaker");
        auto* src = speaker->AddComponent<AudioSource>();
        src->clip = beep.get();
        src->loop = true;
        src->spatialBlend = k.blend;
        src->dopplerLevel = k.level;
        auto* ears = SceneObject::Create("Ears");
        ears->AddComponent<AudioListener>();
        speaker->transform().SetPosition({0, 0, 100});
        src->Play();
        const float dt = 0.02f;
        // A step at rest comes first, because no velocity is set anywhere: it has to come from how
        // far the objects move between frames. Without a settled starting position, the placement
        // at 100 m could count as motion.
        local.Step(dt);
        for (int i = 0; i < 3; ++i) {
            // Each frame covers 34.3 * 0.02 = 0.686 m. Three frames stay small against 100 m, so
            // the crossing source keeps almost no speed towards the listener.
            speaker->transform().SetPosition(speaker->transform().position() + k.sourceVelocity * dt);
            ears->transform().SetPosition(ears->transform().position() + k.listenerVelocity * dt);
            local.Step(dt);
        }
        auto voices = Runtime::Current().GetSubsystem<AudioSystem>().PlayingVoices();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_NEAR(voices[0].doppler, k.expected, 1e-3);
        EXPECT_NEAR(voices[0].rate(), k.expected, 1e-3);  // pitch 1
    }
}

// A jump (a teleport) gives a bounded shift, not a runaway pitch.
TEST(AudioVoice, DopplerShiftStaysBoundedForHugeSpeeds) {
    AudioVoice v;
    v.spatialBlend = 1;
    v.worldPosition = {0, 0, 10};
    AudioListenerState ears;
    ears.present = true;
    // The source is 10 units ahead on +z, so the negative speed rushes at the listener and the
    // positive one away. Unbounded, the first would drive c / (c - v) through infinity to a
    // negative value and the second would bring it near 0.
    for (float speed : {-1e9f, 1e9f}) {
        v.velocity = {0, 0, speed};
        float f = v.DopplerFactor(ears);
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_GT(f, 0.3f);
        EXPECT_LT(f, 3.1f);
    }
}
