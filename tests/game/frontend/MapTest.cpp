/*
 * Tests which modes and level tiles of the map are open, and how the player opens more or leaves.
 * Map builds the whole tree by hand while it is inactive, and Open activates and shows it, so the
 * counters in the user record have to be set before that. Progress then flows from the record to
 * the mode frames and tiles, while a watched video flows back: it raises the counter, and the
 * tiles follow. The last tests cover the back button, which steps from a strip to the modes and
 * from there out of the map, with or without an interstitial.
 */
#include "engine/ui/Selectable.hpp"
#include "game/frontend/map/LevelUIFrame.hpp"
#include "game/frontend/map/MapUIController.hpp"
#include "game/frontend/map/ModeUIFrame.hpp"
#include "tests/game/frontend/FrontendFixture.hpp"

namespace {
using State = MapUIController::State;

// A map with all four modes playable: 30 Track, 6 Ramp, 16 Free and 2 Race tiles, 300 wide.
class MapTest : public frontendtest::FrontendFixture {
protected:
    // Returns the map still inactive, so a test can change frames or counters before the first
    // activation reads them.
    MapUIController* Map() {
        auto* root = eng::SceneObject::Create("Map");
        root->SetActive(false);  // set up (tiles laid out) when first shown
        auto* canvas = root->AddComponent<eng::RectTransform>();
        canvas->SetSizeDelta({1920, 1080});
        auto* map = root->AddComponent<MapUIController>();
        map->canvasRectTransform = canvas;
        auto* content = eng::SceneObject::Create("Content", &root->transform())->AddComponent<eng::RectTransform>();
        content->SetSizeDelta({1905, 600});
        map->scrollContent = content;
        for (int i = 0; i < 4; ++i) {
            auto* o = eng::SceneObject::Create("Mode" + std::to_string(i), &content->transform());
            auto* f = o->AddComponent<ModeUIFrame>();
            f->rectTransform = o->AddComponent<eng::RectTransform>();
            f->textProgress = eng::SceneObject::Create("P", &o->transform())->AddComponent<eng::Text>();
            f->textLevelUnlock = eng::SceneObject::Create("L", &o->transform())->AddComponent<eng::Text>();
            f->lockObject = eng::SceneObject::Create("Lock", &o->transform());
            // The order is the index the tests use: 0 Track, 1 Ramp, 2 Free, 3 Race.
            map->frameModes.push_back(f);
        }
        // Fills one mode's list with wired tiles. The list is taken by reference because it
        // belongs to the map.
        auto strip = [&](std::vector<eng::Ref<LevelUIFrame>>& tiles, int count) {
            for (int i = 0; i < count; ++i) {
                auto* o = eng::SceneObject::Create("Level" + std::to_string(i + 1), &content->transform());
                auto* t = o->AddComponent<LevelUIFrame>();
                t->rectTransform = o->AddComponent<eng::RectTransform>();
                t->rectTransform->SetSizeDelta({300, 400});
                // All tiles start at the same place; spreading them out is left to the map's own
                // layout.
                t->rectTransform->SetAnchoredPosition({200, 0});
                t->button = o->AddComponent<eng::Button>();
                t->textCash = eng::SceneObject::Create("Cash", &o->transform())->AddComponent<eng::Text>();
                // The tile moves its cash label when there is no diamond reward, so the label
                // needs a rect of its own.
                t->textCash->sceneObject().AddComponent<eng::RectTransform>();
                t->textDiamond = eng::SceneObject::Create("Diamond", &o->transform())->AddComponent<eng::Text>();
                t->lockObject = eng::SceneObject::Create("Lock", &o->transform());
                t->rewardObject = eng::SceneObject::Create("Reward", &o->transform());
                t->adsObject = eng::SceneObject::Create("Ads", &o->transform());
                tiles.push_back(t);
            }
        };
        // These counts are the totals in the progress texts, such as "8/30" and "0/6".
        strip(map->levelFrameTracks, 30);
        strip(map->levelFrameRamps, 6);
        strip(map->levelFrameFrees, 16);
        strip(map->levelFrameRaces, 2);
        return map;
    }
    MapUIController* Open() {
        auto* map = Map();
        map->sceneObject().SetActive(true);  // created here: tiles laid out from the counters now
        map->Show();
        return map;
    }
    static std::string Progress(MapUIController* m, int i) { return m->frameModes[size_t(i)]->textProgress->text; }
    static std::string LockText(MapUIController* m, int i) { return m->frameModes[size_t(i)]->textLevelUnlock->text; }
};

TEST_F(MapTest, ModesOpenByTrackProgress) {
    // levelTrack is one ahead of the finished levels and the progress stays within 0 to 30: 9
    // gives "8/30", 40 gives "30/30", and both 1 and 0 give "0/30". The cases 9 and 10 stand on
    // either side of the point where Ramp opens.
    struct Case {
        int levelTrack;
        bool ramp, free, race;
        const char* track;
    } cases[] = {{9, false, true, false, "8/30"}, {10, true, true, false, "9/30"}, {40, true, true, true, "30/30"},
                 {0, false, false, false, "0/30"}, {1, false, false, false, "0/30"}};
    for (const auto& c : cases) {
        UserData::current->levelTrack = c.levelTrack;
        auto* map = Open();
        EXPECT_FALSE(map->frameModes[0]->IsLocked());
        EXPECT_EQ(map->frameModes[1]->IsLocked(), !c.ramp) << c.levelTrack;
        EXPECT_EQ(map->frameModes[2]->IsLocked(), !c.free) << c.levelTrack;
        EXPECT_EQ(map->frameModes[3]->IsLocked(), !c.race) << c.levelTrack;
        EXPECT_EQ(Progress(map, 0), c.track);
        // The unlock text is checked only while the mode is locked.
        if (!c.ramp) EXPECT_EQ(LockText(map, 1), "FINISH LEVEL 10 TO UNLOCK");
        if (!c.race) EXPECT_EQ(LockText(map, 3), "FINISH LEVEL 15 TO UNLOCK");
        EXPECT_EQ(Progress(map, 1), "0/6");
        EXPECT_EQ(Progress(map, 2), "0/16");
        EXPECT_EQ(Progress(map, 3), "0/2");
        // Each case opens a new map, since the tiles are laid out from the counters at activation.
        eng::DestroyImmediate(&map->sceneObject());
    }
}

TEST_F(MapTest, AComingSoonModeStaysLocked) {
    // At 40 the Race mode would be open, as the test above shows, so only the coming-soon flag can
    // keep it locked.
    UserData::current->levelTrack = 40;
    // Map and not Open, because the flag has to be set before the map is activated and shown.
    auto* map = Map();
    map->frameModes[3]->isComingSoon = true;
    map->sceneObject().SetActive(true);
    map->Show();
    EXPECT_TRUE(map->frameModes[3]->IsLocked());
    EXPECT_EQ(LockText(map, 3), "COMING SOON");
}

TEST_F(MapTest, TrackStripOpensByCounterAndOneVideoOpensOneTile) {
    // A counter of 3 opens the tiles at index 0 to 2. Index 3 is the one tile a video can open,
    // and index 4 has to wait until 3 is open.
    UserData::current->levelTrack = 3;
    auto* net = StartAds();
    auto* map = Open();
    int chosen = -1;
    map->OnTrackSelected = [&](int i) { chosen = i; };
    map->SelectTrackMode();
    auto& tiles = map->levelFrameTracks;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tiles[size_t(i)]->IsLocked()) << i;
    EXPECT_TRUE(tiles[3]->IsLocked());
    EXPECT_TRUE(tiles[3]->IsUnlockable());
    EXPECT_FALSE(tiles[2]->IsUnlockable());
    EXPECT_TRUE(tiles[4]->IsLocked());
    EXPECT_FALSE(tiles[4]->IsUnlockable());

    // No video ready: nothing opens.
    tiles[3]->UnlockByRewardAds();
    Frame(kFrame);
    EXPECT_EQ(UserData::current->levelTrack, 3);
    EXPECT_TRUE(tiles[3]->IsLocked());

    net->Ready("Rewarded_Video");
    tiles[3]->UnlockByRewardAds();
    Frame(kFrame);
    // The true marks the video as watched to the end, which earns the reward. The frame before it
    // lets the ad appear, and the 0.2 s after it let the reward reach the record and the tiles.
    net->Close("Rewarded_Video", true);
    Run(0.2);
    EXPECT_EQ(UserData::current->levelTrack, 4);
    EXPECT_FALSE(tiles[3]->IsLocked());
    EXPECT_FALSE(tiles[3]->IsUnlockable());
    EXPECT_TRUE(tiles[4]->IsUnlockable());
    // A second video from the same marker opens nothing more.
    net->Ready("Rewarded_Video");
    // Tile 3 is already open and no longer unlockable. If its reward still raised the counter, it
    // would open tile 4 and leave 5 here.
    tiles[3]->UnlockByRewardAds();
    Frame(kFrame);
    net->Close("Rewarded_Video", true);
    Run(0.2);
    EXPECT_EQ(UserData::current->levelTrack, 4);
    EXPECT_TRUE(tiles[4]->IsLocked());

    // A press on an open tile reports its index counted from zero, so the second tile gives 1, and
    // the map closes itself.
    tiles[1]->button->Press();
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(map->sceneObject().activeSelf());
}

TEST_F(MapTest, RewardLabelsAndTheBackButton) {
    auto* map = Open();
    auto* tile = map->levelFrameTracks[0].Get();
    EXPECT_EQ(tile->textCash->text, "200");
    // The first level pays 200 cash and no diamonds, so the diamond label is hidden and the cash
    // label takes the position checked next.
    EXPECT_FALSE(tile->textDiamond->sceneObject().activeSelf());
    EXPECT_EQ(tile->textCash->sceneObject().GetComponent<eng::RectTransform>()->anchoredPosition(), eng::Vector2(-25, -65.1f));

    // Back from a strip: the modes again, no ad, the map stays.
    StartAds()->Ready("Interstitial");
    // Session 2 with an ad ready means that an interstitial is possible, so its absence below
    // comes from leaving a strip and not from the newcomer rule.
    UserData::current->session = 2;
    map->SelectRampMode();
    map->HideButtonClicked();
    EXPECT_EQ(map->state, State::SelectMode);
    EXPECT_TRUE(map->sceneObject().activeSelf());
    EXPECT_EQ(CountStarting("ask ADMAX Interstitial"), 0);
    // Back from the modes in session 2: the "exit_trackview" interstitial first.
    int hides = 0;
    map->OnHide = [&] { ++hides; };
    map->HideButtonClicked();
    // The request is made inside the click itself; no frame has to run first.
    EXPECT_EQ(Count("ask ADMAX Interstitial exit_trackview"), 1);
}

TEST_F(MapTest, ANewcomerLeavesTheModesWithoutAnAd) {
    // The fixture's record is in session 1, and an ad is ready, so only the session can be the
    // reason that none is asked.
    StartAds()->Ready("Interstitial");
    auto* map = Open();
    int hides = 0;
    map->OnHide = [&] { ++hides; };
    map->HideButtonClicked();
    // No frame is run after the click: without an ad, OnHide is called and the map is deactivated
    // before HideButtonClicked returns.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(CountStarting("ask "), 0);
    EXPECT_FALSE(map->sceneObject().activeSelf());
}

}  // namespace
