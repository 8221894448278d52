/*
 * Builds mixers from JSON text and checks the tree of volume groups that results. Groups are found
 * by full path, exposed parameters read and write a group's volume in decibels, and the effective
 * gain turns those decibels into linear factors multiplied from the root down. Loading is also
 * checked with faulty entries, which are logged as errors while the usable ones stay.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Log.hpp"

using namespace eng;

namespace {
const char* kMixerJson = R"({
  "groups": [
    {"path": "Master"}, {"path": "Master/Music"}, {"path": "Master/Effect"},
    {"path": "Master/Effect/Car"}, {"path": "Master/Effect/Environment"}, {"path": "Master/UI"}
  ],
  "exposedParameters": [
    {"name": "MasterVolume", "group": "Master"}, {"name": "MusicVolume", "group": "Master/Music"},
    {"name": "EffectVolume", "group": "Master/Effect"}, {"name": "CarVolume", "group": "Master/Effect/Car"}
  ]
})";

struct MixerFixture : ::testing::Test {
    void SetUp() override { mixer.FromJson(nlohmann::json::parse(kMixerJson)); }
    AudioMixer mixer;
};
}  // namespace

TEST_F(MixerFixture, GroupsAreFoundByPathWithTheirChildren) {
    auto effect = mixer.FindMatchingGroups("Master/Effect");
    // The group itself comes first, then its descendants in the order the JSON lists them.
    ASSERT_EQ(effect.size(), 3u);
    EXPECT_EQ(effect[0]->path(), "Master/Effect");
    EXPECT_EQ(effect[1]->path(), "Master/Effect/Car");
    EXPECT_EQ(effect[2]->path(), "Master/Effect/Environment");
    EXPECT_EQ(effect[1]->name(), "Car");
    EXPECT_EQ(effect[1]->parent(), effect[0]);
    EXPECT_EQ(&effect[1]->audioMixer(), &mixer);
    // A prefix of a name is not a path.
    EXPECT_TRUE(mixer.FindMatchingGroups("Master/Eff").empty());
    EXPECT_EQ(mixer.FindMatchingGroups("Master").size(), 6u);
    EXPECT_EQ(mixer.FindGroup("Master/UI")->name(), "UI");
    // Lookup takes the whole path from the root, so a bare last name finds nothing.
    EXPECT_EQ(mixer.FindGroup("UI"), nullptr);
}

TEST_F(MixerFixture, ExposedParametersSetAndReadDecibels) {
    float value = 1;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -60));
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -60);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb(*mixer.FindGroup("Master/Music")), -60);
    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    // The JSON gives this group no volume, so clearing goes back to 0 dB.
    EXPECT_FLOAT_EQ(value, 0);
    // The UI group exists but exposes nothing.
    EXPECT_FALSE(mixer.SetFloat("UIVolume", -10));
    EXPECT_FALSE(mixer.GetFloat("UIVolume", value));
}

TEST_F(MixerFixture, EffectiveGainMultipliesDownThePath) {
    struct Case {
        float master, effect, car, expected;
    };
    // A gain is 10^(dB/20): -6.0206 dB halves, so two halvings give 0.25, and -20 dB gives 0.1.
    // All three parameters are set in each round because the mixer keeps the values of the round
    // before.
    for (auto c : {Case{0, 0, 0, 1}, Case{-6.0206f, 0, 0, 0.5f}, Case{-6.0206f, -6.0206f, 0, 0.25f},
                   Case{0, 0, -20, 0.1f}, Case{-80, 0, 0, 0}, Case{0, -100, 0, 0}}) {
        mixer.SetFloat("MasterVolume", c.master);
        mixer.SetFloat("EffectVolume", c.effect);
        mixer.SetFloat("CarVolume", c.car);
        EXPECT_NEAR(mixer.EffectiveGain(mixer.FindGroup("Master/Effect/Car")), c.expected, 1e-4)
            << c.master << " " << c.effect << " " << c.car;
    }
    EXPECT_FLOAT_EQ(mixer.EffectiveGain(nullptr), 1);
}

TEST(AudioMixer, BadGroupsAreLoggedAndSkipped) {
    LogCapture logs;
    AudioMixer mixer;
    mixer.FromJson(nlohmann::json::parse(R"({
      "groups": [{"path": "Master/Music"}, {"volume": 3}, {"path": "Master", "volume": -3},
                 {"path": "Master"}],
      "exposedParameters": [{"name": "X", "group": "Nowhere"}, {"name": "Y"}]
    })"));
    // A parent must come before its children: Master/Music is refused although Master follows
    // later. The first Master wins, so the volume is -3.
    ASSERT_EQ(mixer.groups().size(), 1u);
    EXPECT_FLOAT_EQ(mixer.GroupVolumeDb(*mixer.groups()[0]), -3);
    EXPECT_TRUE(logs.Contains("has no parent group Master", LogLevel::Error));
    EXPECT_TRUE(logs.Contains("exists already", LogLevel::Error));
    EXPECT_TRUE(logs.Contains("names no group Nowhere", LogLevel::Error));
    // One error each for the orphan, the entry without a path, the second Master, X and Y.
    EXPECT_EQ(logs.Count(LogLevel::Error), 5u);
}
