/*
 * Loads the game's content into an in-process test runtime and checks that its pieces fit
 * together. A shared fixture clears the user record's static state, registers the scenes and
 * installs the content, so each test starts straight with lookups. The tests walk the car
 * catalogue by id, load tables and sounds by name, and load the home scene twice to see what
 * outlives a scene change. The first two also read the runtime's log, where an error counts as a
 * failure.
 */
#include <gtest/gtest.h>

#include "content/Content.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Transform.hpp"
#include "game/foundation/config/ArchiveAssetCollection.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/config/CarCommonData.hpp"
#include "game/foundation/config/CarCustomizeKeeper.hpp"
#include "game/foundation/records/CarData.hpp"
#include "game/foundation/config/FlagsData.hpp"
#include "game/foundation/util/GameUtility.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/foundation/records/SerializeEventHandler.hpp"
#include "game/foundation/config/TargetFramerate.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/foundation/records/UserData.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {
// The game's own content installed in a test runtime.
struct InstalledContent : ::testing::Test {
    void SetUp() override {
        // The record's state is static and outlasts the fixture, so it is cleared first; otherwise
        // an earlier test in the same process could leave its record to this one.
        UserData::ResetStatics();
        content::RegisterScenes();
        content::Install();
    }
    void TearDown() override { UserData::ResetStatics(); }
    // Built before SetUp and destroyed after TearDown, so the content is installed into a live
    // runtime and the statics are reset while it still exists.
    test::Runtime rt;
};
}  // namespace

TEST_F(InstalledContent, TheCatalogueFindsEveryIdTheRecordCanHold) {
    ArchiveAssetCollection& catalogue = ArchiveAssetCollection::Instance();
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 0u);
    EXPECT_EQ(catalogue.cars.size(), 14u);
    EXPECT_EQ(catalogue.trucks.size(), 14u);
    for (const auto& [oldId, newId] : CarData::CarIdMigration()) {
        SCOPED_TRACE(newId);
        SceneObject* car = catalogue.GetCars(newId);
        ASSERT_NE(car, nullptr);
        EXPECT_NE(catalogue.GetTrucks(newId), nullptr);
        EXPECT_NE(car->GetComponent<KVD_CarController>(), nullptr);
        auto* keeper = car->GetComponent<CarCustomizeKeeper>();
        ASSERT_NE(keeper, nullptr);
        // The id is held twice, as the catalogue's key and in the car's own property. A car filed
        // under another car's id passes the lookup above but fails here.
        EXPECT_EQ(keeper->property->carId, newId);
        EXPECT_NE(catalogue.GetWheels(keeper->property->wheelId), nullptr);
        auto* prices = car->GetComponent<CarCommonData>();
        ASSERT_NE(prices, nullptr);
        EXPECT_NE(prices->frameIcon, nullptr);
        EXPECT_NE(GameUtility::GetCarInteractable(*car->GetComponent<KVD_CarController>()), nullptr);
    }
    for (const auto& id : CarData::defaultCarIds) EXPECT_EQ(catalogue.GetCars(id)->GetComponent<CarCommonData>()->priceCash, 0);
    EXPECT_EQ(catalogue.decals.size(), 6u);
    EXPECT_EQ(catalogue.heros.size(), 4u);
    for (const auto& id : ActorData::defaultActorIds) EXPECT_NE(catalogue.GetHeros(id), nullptr) << id;
}

TEST_F(InstalledContent, TablesAndSoundsLoad) {
    auto* flags = Resources::Load<FlagsData>("FlagsData");
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->flags.size(), 10u);
    ASSERT_NE(flags->namePlayer, nullptr);
    EXPECT_EQ(flags->GetNamePlayersRandom(6).size(), 6u);
    ASSERT_NE(Resources::Load<TrackDataManager>("TrackDataManager"), nullptr);
    for (auto group : {AudioGroup::Master, AudioGroup::Music, AudioGroup::Effect, AudioGroup::Car,
                       AudioGroup::Environment, AudioGroup::UI})
        EXPECT_NE(AudioMaster::GetInstance().GetAudioMixerGroup(group), nullptr);
    for (const char* name : {"sfx_button_click", "sfx_popup_show", "music_garage", "music_track"}) {
        auto* clip = Resources::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->samples(), 0);
        std::vector<float> pcm(static_cast<size_t>(clip->samples()));
        clip->GetData(pcm, 0);
        // Largest absolute sample: above 0.05 the clip is more than silence, and at most 1 it
        // stays within full scale for float samples.
        float peak = 0;
        for (float s : pcm) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.f) << name;
    }
    EXPECT_EQ(rt.logs().Count(LogLevel::Error), 0u);
}

TEST_F(InstalledContent, TheHomeSceneHoldsAKeptSaveHandlerAndTheFrameRate) {
    SceneManager::LoadScene(0);
    auto* handler = FindFirstObjectOfType<SerializeEventHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->dontDestroyOnLoad);
    EXPECT_NE(FindFirstObjectOfType<TargetFramerate>(), nullptr);
    EXPECT_TRUE(UserData::IsLoaded());
    // Loading the scene again can bring in a second handler. A count of one and an unchanged
    // address show that the kept one stayed and no duplicate did.
    SceneManager::LoadScene(0);
    EXPECT_EQ(FindObjectsOfType<SerializeEventHandler>().size(), 1u);
    EXPECT_EQ(FindFirstObjectOfType<SerializeEventHandler>(), handler);
}
