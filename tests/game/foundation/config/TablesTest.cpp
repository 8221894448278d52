/*
 * Checks the game's fixed tables and settings: level rewards, the asset catalogue, memory tiers,
 * random flag and name draws, and car prices. Simple rules are written as rows of inputs and
 * expected results in a local Case struct. The catalogue tests share a fixture that first makes
 * templates and assets and then registers a factory whose JSON refers to them, so names are
 * resolved against what already exists. Tests that touch engine state hold a test::Runtime for
 * their whole duration.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Application.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/QualitySettings.hpp"
#include "game/foundation/config/ArchiveAssetCollection.hpp"
#include "game/foundation/config/CarCommonData.hpp"
#include "game/foundation/config/CarCustomizeKeeper.hpp"
#include "game/foundation/config/Data_NamePlayer.hpp"
#include "game/foundation/config/FlagsData.hpp"
#include "game/foundation/config/NamedAsset.hpp"
#include "game/foundation/config/StaticConfig.hpp"
#include "game/foundation/config/SystemConfig.hpp"
#include "game/foundation/config/TargetFramerate.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

TEST(RewardTables, LevelsAreOneBasedAndClampedToTheEnds) {
    struct Case {
        int (*table)(int);
        int level, cash;
    };
    // Level 1 reads the first entry, so 0, -5 and INT32_MIN must clamp up to it, while 40 and 99
    // clamp down to the last. INT32_MIN also guards the order of steps: subtracting one before
    // clamping would overflow a signed int.
    const Case cases[] = {
        {TrackCommonData::GetRewardCashForLevel, 1, 200},   {TrackCommonData::GetRewardCashForLevel, 0, 200},
        {TrackCommonData::GetRewardCashForLevel, -5, 200},  {TrackCommonData::GetRewardCashForLevel, 4, 350},
        {TrackCommonData::GetRewardCashForLevel, 15, 1000}, {TrackCommonData::GetRewardCashForLevel, 40, 1000},
        {TrackCommonData::GetRewardCashForLevel, INT32_MIN, 200},
        {TrackCommonData::GetRewardCashForLevelFree, 2, 350},  {TrackCommonData::GetRewardCashForLevelFree, 0, 300},
        {TrackCommonData::GetRewardCashForLevelFree, 16, 1000}, {TrackCommonData::GetRewardCashForLevelRace, 1, 300},
        {TrackCommonData::GetRewardCashForLevelRace, 14, 950},  {TrackCommonData::GetRewardCashForLevelRace, 99, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.table(c.level), c.cash) << "level " << c.level;
}

namespace {
// Templates as content builds them, and a catalogue read from JSON naming them.
struct CatalogueTest : ::testing::Test {
    // What the JSON names has to be registered before the catalogue is built, because a name that
    // cannot be resolved is logged and left out of its list.
    void SetUp() override {
        for (const char* name : {"car_9", "car_10", "car_90"}) {
            SceneObject* car = Templates::Create(name);
            // Loading the catalogue writes the car's id into this component's property, so a car
            // without it only earns a warning.
            car->AddComponent<CarCustomizeKeeper>();
        }
        Templates::Create("car_11");  // no customisation holder
        SceneObject* trucks = Templates::Create("Trucks");
        // The child has the same name as a car template, so the catalogue has to reach it through
        // the path Trucks/car_9.
        SceneObject::Create("car_9", &trucks->transform());
        for (const char* name : {"Wheel_01", "Wheel_02", "TPS_Spider"}) Templates::Create(name);
        for (const char* name : {"Decal_01", "Decal_02"}) {
            auto decal = std::make_shared<Texture2D>(4, 4);
            decal->name = name;
            // Decals are looked up under the Texture base type, so the Texture2D is registered as
            // that and not under its own type.
            NamedAsset<Texture>::Register(name, decal);
        }
        NamedAsset<Sprite>::Register("Decal_03", std::make_shared<Sprite>());  // a sprite is no decal
        // The lambda runs when the catalogue is requested, not here. Its JSON mixes good names
        // with car_404, Decal_404 and Decal_03 so that failed lookups are exercised in the same
        // load.
        rt.runtime().resources().RegisterFactory("ArchiveAssetCollection", [] {
            auto catalogue = std::make_unique<ArchiveAssetCollection>();
            catalogue->name = "ArchiveAssetCollection";
            catalogue->FromJson(nlohmann::json::parse(R"({
              "cars": ["car_9", "car_10", "car_90", "car_11", "car_404"],
              "wheels": ["Wheel_01", "Wheel_02"],
              "decals": ["Decal_01", "Decal_02", "Decal_03", "Decal_404"],
              "heros": ["TPS_Spider"],
              "trucks": ["Trucks/car_9"]
            })"));
            return catalogue;
        });
    }
    // As a member it is constructed before SetUp runs, so the runtime is already there when the
    // templates are created.
    test::Runtime rt;
};
}  // namespace

TEST_F(CatalogueTest, LookupsUseTheExactCaseSensitiveName) {
    ArchiveAssetCollection& catalogue = ArchiveAssetCollection::Instance();
    EXPECT_EQ(&ArchiveAssetCollection::Instance(), &catalogue);
    // Five cars are listed and car_404 is dropped. car_11 stays although it has no customisation
    // holder, which leaves four.
    EXPECT_EQ(catalogue.cars.size(), 4u);
    EXPECT_TRUE(rt.logs().Contains("cars names car_404, which does not exist", LogLevel::Error));
    EXPECT_TRUE(rt.logs().Contains("decals names Decal_404", LogLevel::Error));
    EXPECT_TRUE(rt.logs().Contains("decals names Decal_03", LogLevel::Error));
    // Of the four listed decals one is not registered and one is registered only as a sprite, so
    // two remain.
    EXPECT_EQ(catalogue.decals.size(), 2u);

    struct Case {
        const char* id;
        bool found;
    };
    // car_9 is a prefix of car_90, so both must be found as themselves. Different case, a trailing
    // space, a bare prefix and an empty id must each miss and give null, not the nearest match.
    for (auto c : {Case{"car_9", true}, Case{"car_90", true}, Case{"Car_9", false}, Case{"car_9 ", false},
                   Case{"car", false}, Case{"", false}}) {
        SceneObject* car = catalogue.GetCars(c.id);
        EXPECT_EQ(car != nullptr, c.found) << c.id;
        if (car) { EXPECT_EQ(car->name, c.id); }
    }
    EXPECT_EQ(catalogue.GetCars("car_9"), Templates::Find("car_9"));
    // A truck shares its car's id but is its own template.
    ASSERT_NE(catalogue.GetTrucks("car_9"), nullptr);
    EXPECT_NE(catalogue.GetTrucks("car_9"), catalogue.GetCars("car_9"));
    // Null although a car of that id exists, since trucks are searched in their own list.
    EXPECT_EQ(catalogue.GetTrucks("car_10"), nullptr);
    EXPECT_EQ(catalogue.GetHeros("TPS_Spider")->name, "TPS_Spider");
    EXPECT_EQ(catalogue.GetWheels("Wheel_02")->name, "Wheel_02");
    // The index is the zero-based position in the catalogue's list, and -1 stands for a name that
    // is not there.
    EXPECT_EQ(catalogue.GetWheelIndex("Wheel_02"), 1);
    EXPECT_EQ(catalogue.GetWheelIndex("wheel_02"), -1);
    EXPECT_EQ(catalogue.GetDecal("Decal_02")->name, "Decal_02");
    EXPECT_EQ(catalogue.GetDecalIndex("Decal_01"), 0);
    EXPECT_EQ(catalogue.GetDecal("decal_01"), nullptr);
    EXPECT_EQ(catalogue.GetDecalIndex("Decal_03"), -1);
}

TEST_F(CatalogueTest, LoadingNamesEachCarsCustomisation) {
    ArchiveAssetCollection::Instance();
    for (const char* name : {"car_9", "car_10", "car_90"})
        EXPECT_EQ(Templates::Find(name)->GetComponent<CarCustomizeKeeper>()->property->carId, name);
    EXPECT_TRUE(rt.logs().Contains("Car template car_11 has no customisation", LogLevel::Warning));
}

TEST(SystemConfig, MemoryTiers) {
    struct Case {
        int memory, fps, quality;
        float shadowDistance;
    };
    // Rows sit on both sides of each limit: 2999 is still the lowest tier and 3000 the next. A
    // quality or shadow distance of -1 means the tier leaves that setting alone, as
    // ATierSetsQualityAndShadows shows.
    for (auto c : {Case{0, 35, 0, -1}, Case{2999, 35, 0, -1}, Case{3000, 40, 1, -1}, Case{3999, 40, 1, -1},
                   Case{4000, 45, 1, -1}, Case{4999, 45, 1, -1}, Case{5000, 50, -1, 30}, Case{6999, 50, -1, 30},
                   Case{7000, 60, -1, -1}, Case{16000, 60, -1, -1}}) {
        auto tier = SystemConfig::TierFor(c.memory);
        EXPECT_EQ(tier.targetFps, c.fps) << c.memory;
        EXPECT_EQ(tier.qualityLevel, c.quality) << c.memory;
        EXPECT_FLOAT_EQ(tier.shadowDistance, c.shadowDistance) << c.memory;
        // Stable fit goes together with a shadow distance of its own, so of these rows just 5000
        // and 6999 expect it.
        EXPECT_EQ(tier.shadowStableFit, c.shadowDistance > 0) << c.memory;
    }
}

TEST(SystemConfig, ATierSetsQualityAndShadows) {
    test::Runtime rt;
    // Level 2 and CloseFit are set first so that what the tier changes can be told from what it
    // leaves.
    QualitySettings::SetQualityLevel(2);
    QualitySettings::Current().shadowProjection = ShadowProjection::CloseFit;
    SystemConfig::ApplyTier(SystemConfig::TierFor(5500));
    // The tier for 5500 has quality -1, so level 2 survives, while its distance of 30 and stable
    // fit are written to the current settings.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_FLOAT_EQ(QualitySettings::Current().shadowDistance, 30);
    EXPECT_EQ(QualitySettings::Current().shadowProjection, ShadowProjection::StableFit);
    EXPECT_EQ(Application::targetFrameRate(), 50);
    SystemConfig::ApplyTier(SystemConfig::TierFor(3000));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(SystemConfig::targetFps, 40);
    // Read after the level changed to 1, as the tier for 8000 sets neither quality nor shadows and
    // must keep exactly this distance.
    float distance = QualitySettings::Current().shadowDistance;
    SystemConfig::ApplyTier(SystemConfig::TierFor(8000));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_FLOAT_EQ(QualitySettings::Current().shadowDistance, distance);
}

TEST(SystemConfig, FrameRateComponentsSetTheApplicationRate) {
    test::Runtime rt;
    auto* target = SceneObject::Create("Rate")->AddComponent<TargetFramerate>();
    // No frame has been stepped yet, so adding the component must apply the rate at once.
    EXPECT_EQ(Application::targetFrameRate(), target->targetFrameRate);
    EXPECT_GT(SystemConfig::SystemMemorySize(), 0);
    SceneObject::Create("Config")->AddComponent<SystemConfig>();
    rt.Step();
    // The machine's real memory size decides the tier, so the expected rate is computed through
    // TierFor and not written as a number.
    EXPECT_EQ(SystemConfig::targetFps, SystemConfig::TierFor(SystemConfig::SystemMemorySize()).targetFps);
    EXPECT_EQ(Application::targetFrameRate(), SystemConfig::targetFps);
}

TEST(FlagsData, RandomDrawsNeverRepeat) {
    test::Runtime rt;
    FlagsData flags;
    for (int i = 0; i < 5; ++i) flags.flags.push_back(std::make_shared<Sprite>());
    Data_NamePlayer names;
    flags.namePlayer = &names;
    EXPECT_EQ(names.namePlayer.size(), 100u);
    // Twenty seeds make a repeat hard to miss. Drawing 3 of 5 flags with replacement would give
    // three different ones with a chance of 60/125, about 0.48, and twenty times in a row almost
    // never.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Random::InitState(seed);
        auto drawn = flags.GetFlagsRandom(3);
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(std::set<std::shared_ptr<Sprite>>(drawn.begin(), drawn.end()).size(), 3u);
        auto players = flags.GetNamePlayersRandom(10);
        EXPECT_EQ(std::set<std::string>(players.begin(), players.end()).size(), 10u);
    }
    // Asking for more than there are gives them all, once each.
    auto all = flags.GetFlagsRandom(8);
    EXPECT_EQ(std::set<std::shared_ptr<Sprite>>(all.begin(), all.end()).size(), 5u);
    EXPECT_TRUE(flags.GetFlagsRandom(0).empty());
    EXPECT_TRUE(flags.GetFlagsRandom(-2).empty());
    // An empty pool gives an empty name; there is no entry a random index could point at.
    names.namePlayer.clear();
    EXPECT_EQ(names.GetPlayerNameRandom(), "");
}

TEST(CarCommonData, Prices) {
    struct Case {
        int priceCash, priceDiamond, priceAds, cash, diamond;
        bool canBuy;
    };
    // Either currency is enough by itself, and an exact balance counts: 1000 cash buys, 999 cash
    // with 49 diamonds does not, 50 diamonds alone do. A price in ads rules out buying even with
    // 5000 cash and 500 diamonds.
    for (auto c : {Case{1000, 50, 0, 1000, 0, true}, Case{1000, 50, 0, 999, 49, false}, Case{1000, 50, 0, 0, 50, true},
                   Case{1000, 50, 3, 5000, 500, false}}) {
        CarCommonData data;
        data.priceCash = c.priceCash;
        data.priceDiamond = c.priceDiamond;
        data.priceAds = c.priceAds;
        EXPECT_EQ(data.CanBuy(c.cash, c.diamond), c.canBuy);
        EXPECT_EQ(data.IsUnlockByAds(), c.priceAds > 0);
    }
    EXPECT_EQ(StaticConfig::APP_URL, "market://details?id=" + Application::identifier());
}
