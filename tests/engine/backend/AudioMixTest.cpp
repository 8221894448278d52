/*
 * Mixes hand-made voices into a stereo float buffer and checks both the samples and the state the
 * mixer leaves in the voices. Mixing adds each voice scaled by its gains, moves its play head by
 * pitch and sample rate, and removes voices that have finished or cannot play. The output rate is
 * 1000 Hz, so one frame is one millisecond and play heads can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backend/AudioMix.hpp"
#include "engine/math/Quat.hpp"

using namespace eng;

namespace {
constexpr int kRate = 1000;

// A voice on a clip holding `frames` frames of a constant level.
AudioVoice Voice(int frames, float level = 0.5f, int channels = 1, int frequency = kRate) {
    auto data = std::make_shared<AudioClipData>();
    data->channels = channels;
    data->frequency = frequency;
    data->samples.assign(size_t(frames) * channels, level);
    AudioVoice v;
    v.id = 1;
    v.clip = data;
    return v;
}

struct Mix {
    std::vector<float> out;
    float Left(int frame) const { return out[2 * frame]; }
    float Right(int frame) const { return out[2 * frame + 1]; }
};

// The voices are taken by reference because mixing advances them and erases those that end; tests
// read both afterwards. The buffer starts at zero, so silent frames read 0.
Mix MixFor(std::vector<AudioVoice>& voices, int frames, AudioListenerState listener = {}) {
    Mix m{std::vector<float>(size_t(frames) * 2, 0.f)};
    backend::MixVoices(voices, listener, m.out.data(), frames, kRate);
    return m;
}
}  // namespace

TEST(AudioMix, GainIsVolumeTimesGroup) {
    struct Case {
        float volume, group, expected;
    };
    for (Case c : {Case{1, 1, 0.5f}, Case{0.5f, 1, 0.25f}, Case{1, 0.5f, 0.25f}, Case{0, 1, 0}}) {
        std::vector<AudioVoice> voices{Voice(100)};
        voices[0].volume = c.volume;
        voices[0].groupGain = c.group;
        Mix m = MixFor(voices, 10);
        EXPECT_FLOAT_EQ(m.Left(5), c.expected);
        EXPECT_FLOAT_EQ(m.Right(5), c.expected);
    }
}

TEST(AudioMix, VoiceEndsWithItsClipUnlessItLoops) {
    std::vector<AudioVoice> voices{Voice(50)};
    Mix m = MixFor(voices, 100);
    EXPECT_TRUE(voices.empty());
    EXPECT_FLOAT_EQ(m.Left(10), 0.5f);
    EXPECT_FLOAT_EQ(m.Left(60), 0.f);

    voices = {Voice(50)};
    voices[0].loop = true;
    // 120 frames over a 50-frame clip wrap twice and leave the head at 20. Frame 110 falls in the
    // third pass.
    m = MixFor(voices, 120);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(m.Left(110), 0.5f);
    EXPECT_NEAR(voices[0].position, 20, 1e-9);
}

TEST(AudioMix, PitchAndSampleRateScaleThePlayHead) {
    std::vector<AudioVoice> voices{Voice(100)};
    voices[0].pitch = 2;
    MixFor(voices, 20);
    EXPECT_NEAR(voices[0].position, 40, 1e-9);

    voices = {Voice(100, 0.5f, 1, kRate / 2)};  // a clip at half the output rate
    MixFor(voices, 20);
    // Each output frame moves the head by 500 / 1000 = 0.5 clip frames, so 20 frames move it 10.
    EXPECT_NEAR(voices[0].position, 10, 1e-9);
}

TEST(AudioMix, DelayedVoiceStartsLaterAndPausedVoiceHolds) {
    std::vector<AudioVoice> voices{Voice(100)};
    voices[0].delay = 0.01;  // 10 frames
    Mix m = MixFor(voices, 20);
    EXPECT_FLOAT_EQ(m.Left(5), 0.f);
    EXPECT_FLOAT_EQ(m.Left(15), 0.5f);
    // Of the 20 frames mixed, the first 10 go to the delay and the other 10 move the head.
    EXPECT_NEAR(voices[0].position, 10, 1e-9);

    voices = {Voice(100)};
    voices[0].paused = true;
    voices[0].position = 7;
    m = MixFor(voices, 20);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(m.Left(5), 0.f);
    EXPECT_EQ(voices[0].position, 7);
}

TEST(AudioMix, StereoClipKeepsItsChannels) {
    std::vector<AudioVoice> voices{Voice(10, 0, 2)};
    auto data = std::make_shared<AudioClipData>(*voices[0].clip);
    // Frames are stored left then right, so a step of two touches the left channel alone.
    for (size_t i = 0; i < data->samples.size(); i += 2) data->samples[i] = 0.25f;  // left only
    voices[0].clip = data;
    Mix m = MixFor(voices, 5);
    EXPECT_FLOAT_EQ(m.Left(2), 0.25f);
    EXPECT_FLOAT_EQ(m.Right(2), 0.f);
}

TEST(AudioMix, PositionedVoiceFadesWithDistanceAndPansToItsSide) {
    AudioListenerState listener;
    listener.present = true;
    std::vector<AudioVoice> voices{Voice(100, 1.f)};
    voices[0].spatialBlend = 1;
    voices[0].minDistance = 1;
    voices[0].worldPosition = Vector3(0, 0, 2);  // straight ahead, twice the near distance
    Mix m = MixFor(voices, 5, listener);
    // The distance gain is 1 / 2. A source straight ahead reaches both ears at full level, with no
    // further loss from panning.
    EXPECT_NEAR(m.Left(2), 0.5f, 1e-5);
    EXPECT_NEAR(m.Right(2), 0.5f, 1e-5);

    voices = {Voice(100, 1.f)};
    voices[0].spatialBlend = 1;
    voices[0].worldPosition = Vector3(1, 0, 0);  // on the right
    m = MixFor(voices, 5, listener);
    EXPECT_GT(m.Right(2), 0.9f);
    EXPECT_LT(m.Left(2), 0.1f);

    // Turned round, the same source is on the left.
    listener.rotation = Quat::AngleAxis(180, Vector3(0, 1, 0));
    voices = {Voice(100, 1.f)};
    voices[0].spatialBlend = 1;
    voices[0].worldPosition = Vector3(1, 0, 0);
    m = MixFor(voices, 5, listener);
    EXPECT_GT(m.Left(2), 0.9f);
    EXPECT_LT(m.Right(2), 0.1f);
}

TEST(AudioMix, LoudMixIsClampedAndBrokenClipIsDropped) {
    std::vector<AudioVoice> voices{Voice(100, 0.8f), Voice(100, 0.8f), Voice(0)};
    Mix m = MixFor(voices, 5);
    // The two voices sum to 1.6, which is held at 1. The third has no samples and is removed,
    // leaving two.
    EXPECT_FLOAT_EQ(m.Left(1), 1.f);
    EXPECT_EQ(voices.size(), 2u);
}
