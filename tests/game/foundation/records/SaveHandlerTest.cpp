/*
 * Checks that the save handler ties the player record and the volumes to the life of the program.
 * Loading the home scene creates the handler, which loads the record and passes stored volumes to
 * the mixer; pausing and quitting write them back. NextProcess stands for a restart, and
 * StoreOnDisk reads the preferences file itself, so a value held only in memory does not count as
 * saved. The haptic switch is tested here as well.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Runtime.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/config/HapticData.hpp"
#include "game/foundation/records/SerializeEventHandler.hpp"
#include "tests/game/foundation/FoundationTest.hpp"

using namespace foundation_test;

namespace {
constexpr int kHomeScene = 90;

// The home scene's part of the foundation: a kept save handler.
class SaveHandlerTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        eng::SceneManager::Register(kHomeScene, "SaveHandlerHome", [](eng::Scene&) {
            auto* handler = eng::SceneObject::Create("SaveHandler")->AddComponent<SerializeEventHandler>();
            handler->dontDestroyOnLoad = true;
        });
    }
    static float Parameter(const char* name) {
        // Starts at 1, a value no test expects, so a parameter that was not written shows up.
        float db = 1;
        EXPECT_TRUE(AudioMaster::GetInstance().audioMixer->GetFloat(name, db));
        return db;
    }
    nlohmann::json StoreOnDisk() const {
        std::ifstream in(rt->dataDir() / "prefs.json");
        // With exceptions off, a broken file gives a discarded value, which the is_object check
        // then catches.
        return nlohmann::json::parse(in, nullptr, false);
    }
};
}  // namespace

TEST_F(SaveHandlerTest, CreatingItLoadsTheRecordAndTheVolumes) {
    eng::SceneManager::LoadScene(kHomeScene);
    auto* handler = eng::FindFirstObjectOfType<SerializeEventHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(UserData::IsLoaded());
    EXPECT_EQ(handler->userData, UserData::current.get());
    EXPECT_FLOAT_EQ(AudioMaster::GetInstance().GetVolume(AudioGroup::Music), 1);
    // Full volume is 0 dB, meaning no attenuation.
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), 0);
    EXPECT_FLOAT_EQ(Parameter("EffectVolume"), 0);
}

TEST_F(SaveHandlerTest, StoredVolumesReachTheMixerWhenItIsCreated) {
    eng::Prefs::SetFloat("music", 0.25f);
    eng::Prefs::SetFloat("effect", 0.5f);
    eng::SceneManager::LoadScene(kHomeScene);
    // The expected levels lie on a straight line from 0 dB at volume 1, 80 dB per unit: (0.25 - 1)
    // * 80 = -60 and (0.5 - 1) * 80 = -40.
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), -60);
    EXPECT_FLOAT_EQ(Parameter("EffectVolume"), -40);
}

TEST_F(SaveHandlerTest, PauseWritesTheRecordAndVolumesResumeWritesNothing) {
    eng::SceneManager::LoadScene(kHomeScene);
    rt->Step();
    // False is a resume, which must leave the store untouched even though a record is loaded.
    rt->runtime().RaisePause(false);
    EXPECT_FALSE(eng::Prefs::HasKey("user_data"));
    EXPECT_FALSE(eng::Prefs::HasKey("music"));

    AudioMaster::GetInstance().SetVolume(AudioGroup::Effect, 0.75f);
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, false);  // muted, yet its volume is kept
    rt->runtime().RaisePause(true);
    auto disk = StoreOnDisk();
    ASSERT_TRUE(disk.is_object());
    // The record is stored as a JSON string inside the JSON file, so it is parsed a second time,
    // with a type that keeps the key order.
    auto record = nlohmann::ordered_json::parse(disk["user_data"]["value"].get<std::string>());
    EXPECT_EQ(record.begin().key(), "name");
    EXPECT_EQ(record["session"], 1);
    // Music was not changed, yet its default is written along with the effect volume.
    EXPECT_FLOAT_EQ(disk["music"]["value"].get<float>(), 1);
    EXPECT_FLOAT_EQ(disk["effect"]["value"].get<float>(), 0.75f);
}

TEST_F(SaveHandlerTest, QuitSavesSoTheNextStartCountsASession) {
    eng::SceneManager::LoadScene(kHomeScene);
    UserData::current->cash = 300;
    // No explicit save comes before this, so the 300 cash can only survive through the save on
    // quitting.
    NextProcess();
    eng::SceneManager::LoadScene(kHomeScene);
    EXPECT_EQ(UserData::current->session, 2);
    EXPECT_EQ(UserData::current->cash, 300);
}

TEST_F(SaveHandlerTest, ReloadingTheHomeSceneKeepsOneHandler) {
    eng::SceneManager::LoadScene(kHomeScene);
    auto* kept = eng::FindFirstObjectOfType<SerializeEventHandler>();
    int session = UserData::current->session;
    eng::SceneManager::LoadScene(kHomeScene);
    rt->Step();
    auto handlers = eng::FindObjectsOfType<SerializeEventHandler>();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0], kept);
    EXPECT_TRUE(rt->logs().Contains("Duplicate Singleton: Destroy SaveHandler"));
    // A second load would have counted another session, so an equal number shows that the
    // duplicate did not load the record again.
    EXPECT_EQ(UserData::current->session, session);
}

TEST_F(SaveHandlerTest, HapticSwitch) {
    // With nothing stored the switch counts as on.
    EXPECT_TRUE(HapticData::GetStatus());
    struct Case {
        int stored;
        bool on;
    };
    // Only a stored 1 means on; 2 and -1 are off, so this is not a test for nonzero.
    for (auto c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        eng::Prefs::SetInt("Haptic", c.stored);
        EXPECT_EQ(HapticData::GetStatus(), c.on) << c.stored;
    }
    HapticData::SetStatus(true);
    EXPECT_EQ(eng::Prefs::GetInt("Haptic"), 1);
    HapticData::SetStatus(false);
    // The fallback of 1 differs from the expected 0, so a missing key could not pass.
    EXPECT_EQ(eng::Prefs::GetInt("Haptic", 1), 0);
}
