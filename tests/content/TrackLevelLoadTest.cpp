#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Boot.hpp"
#include "content/Content.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Time.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/character/CharacterVolumeEnterCar.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/audio/SFXClipVariant.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/foundation/util/GameUtility.hpp"
#include "game/modes/CarSpinHandler.hpp"
#include "game/modes/SpawnPositionPlatform.hpp"
#include "game/modes/StartLanding.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/ads/MDRController.hpp"
#include "game/services/GameStartup.hpp"
#include "game/services/analytics/Tracker.hpp"
#include "game/services/analytics/TrackerController.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"
#include "game/character/CarInteractor.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/character/TPSUIController.hpp"
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackPauseUIController.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/modes/triggers/Flag.hpp"
#include "game/services/remote/RemoteConfigControl.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "game/character/TPSConfig.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "game/foundation/ui/SimpleSlider.hpp"
#include "game/modes/TrackPauseUIController.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Material.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "game/modes/screens/TrackCompleteUIController.hpp"
#include "game/modes/screens/TrackFailUIController.hpp"
#include "game/modes/screens/TrackWastedUIController.hpp"
#include "game/vehicle/camera/CameraFXController.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace eng;

namespace {

// A flat level template: a ground slab and a Platform start layout, cars 10 degrees apart.
TrackLevel* FlatLevel(int n) {
    auto* root = Templates::Create("Flat level " + std::to_string(n));
    auto* ground = SceneObject::Create("Ground", &root->transform());
    // The slab is 1 high and centred at -0.5, which puts its top at y = 0, the height the
    // characters are checked against.
    ground->transform().SetPosition({0, -0.5f, 0});
    auto* slab = ground->AddComponent<BoxCollider>();
    slab->SetSize({200, 1, 400});
    auto* level = root->AddComponent<TrackLevel>();
    root->AddComponent<TrackCommonData>()->resetCount = 3;
    auto* start = SceneObject::Create("Start Landing", &root->transform());
    auto* landing = start->AddComponent<StartLanding>();
    landing->mainCollider = slab;
    auto* layoutObject = SceneObject::Create("Spawn Positions", &start->transform());
    // The layout sits 0.6 above the slab, yet the characters have to end up on the slab and not at
    // this height.
    layoutObject->transform().SetPosition({0, 0.6f, 0});
    auto* layout = layoutObject->AddComponent<SpawnPositionPlatform>();
    layout->carSpacingAngle = 10;
    layout->carPlaceRadius = 40;
    layout->characterBackDistance = 12;
    landing->spawnPositions = layout;
    level->startLanding = landing;
    // Ten points 10 m apart along z. They are linked after the last one is in, because a point's
    // link depends on the one that follows it.
    for (int z = 0; z < 10; ++z) level->followPoints.push_back({Vector3(0, 0, z * 10.f)});
    FollowPoints::LinkForward(level->followPoints);
    return level;
}

// Returns the parameters of the level_status events in journal order, so after the fixture's load
// entry 0 is its start event and later ones follow.
std::vector<nlohmann::ordered_json> LevelStatus() {
    std::vector<nlohmann::ordered_json> out;
    for (auto& line : sdk::common::SdkJournal::Read("analytics"))
        if (line["call"] == "logEvent" && line["name"] == "level_status") out.push_back(line["params"]);
    return out;
}

struct TrackLevelLoad : ::testing::Test {
    test::Runtime rt;
    TrackDataManager levels;
    TrackGamePlay* gp = nullptr;
    PhysicMaterialRef trackMaterial = std::make_shared<PhysicMaterial>();

    void SetUp() override {
        content::RegisterScenes();
        content::Install();
        ResetStatics();
        content::Boot();  // as a run that opens with the Track scene: the record is the stored one
        ASSERT_TRUE(UserData::IsLoaded());
        UserData::current->levelTrack = 3;
        UserData::current->carData.selectedCarIds = {"car_9", "car_10", "nope", "car_11", "car_12"};
        ASSERT_TRUE(rt.StepUntil([] { return Analytics::Tracker::IsReady(); }, 2));
        for (int n = 0; n < 30; ++n) levels.trackLevels.push_back(FlatLevel(n));
        rt.Steps(60, 1.0 / 60);  // a second of menus before the level
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackGamePlay::trackLevelIndex = 31;
        rt.runtime().LoadScene("Track");
        gp = FindFirstObjectOfType<TrackGamePlay>();
        ASSERT_NE(gp, nullptr);
        gp->trackManager = &levels;
        gp->trackModeVehicleMaterial = trackMaterial;
        rt.Step(1.0 / 60);
    }
    void TearDown() override {
        TrackGamePlay::trackLevelIndex = TrackGamePlay::rampLevelIndex = 0;
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackLevelGlobalEvent::ResetStatics();
        ResetStatics();
    }
    static void ResetStatics() {
        UserData::ResetStatics();
        Analytics::TrackerController::_instance = {};
        Analytics::Tracker::RemoveAllOnFirebaseReady();
        RemoteConfigControl::ResetStatics();
        GameStartup::ResetStatics();
        Mediora::MDRController::ResetStatics();
    }
};

// The level, the characters and the cars of a load: index 31 of 30 levels is level 1; the car that
// has no template leaves its slot empty and the other cars keep their slots.
TEST_F(TrackLevelLoad, PairsCarsWithSlotsAndReportsTheStart) {
    EXPECT_EQ(TrackGamePlay::trackLevelIndex, 1);
    ASSERT_NE(gp->trackLevelInstance.Get(), nullptr);
    // The prefab is the template itself, while the instance in the scene has to be a separate copy
    // of it.
    EXPECT_EQ(gp->trackLevelPrefab.Get(), levels.trackLevels[1].Get());
    EXPECT_NE(gp->trackLevelInstance.Get(), levels.trackLevels[1].Get());
    EXPECT_EQ(gp->resetRemainingCount, 3);

    // Four characters in a row 2 m apart, standing on the start platform's surface.
    ASSERT_EQ(gp->characters.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(gp->characters[k]->transform().position().y, 0.f, 1e-3f) << k;
        if (k > 0) {
            EXPECT_NEAR(Vec3::Distance(gp->characters[k]->transform().position(),
                                       gp->characters[k - 1]->transform().position()),
                        2.f, 1e-3f);
        }
    }

    ASSERT_EQ(gp->carControllers.size(), 5u);
    EXPECT_EQ(gp->carControllers[2].Get(), nullptr);
    // Five slots spaced 10 degrees and centred on straight ahead: slot s stands at (s - 2) * 10,
    // so slot 0 is at -20 and slot 4 at 20. The empty slot 2 still takes its 0.
    const float angles[] = {-20, -10, 0, 10, 20};
    for (int slot : {0, 1, 3, 4}) {
        KVD_CarController* car = gp->carControllers[size_t(slot)].Get();
        ASSERT_NE(car, nullptr) << slot;
        const Vector3 heading = gp->GetCarRotation(slot) * Vec3::forward;
        EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, heading, Vec3::up), angles[slot], 1e-3f) << slot;
        EXPECT_EQ(car->index, slot);
        EXPECT_EQ(car->trackGameplay.Get(), gp);
        // In Track mode the car in slot 0 has an AI driver as well, since the player has not taken
        // a car yet.
        EXPECT_NE(dynamic_cast<CarAIHandler*>(car->GetCarAIHandler()), nullptr) << slot;
        EXPECT_NE(car->GetComponent<CarSpinHandler>(), nullptr) << slot;
        EXPECT_FALSE(car->points.empty());
        auto* keeper = car->GetComponent<CarVisualKeeper>();
        ASSERT_NE(keeper, nullptr);
        ASSERT_FALSE(keeper->meshColliders.empty());
        for (auto& c : keeper->meshColliders) EXPECT_EQ(c->sharedMaterial(), trackMaterial) << slot;
        EXPECT_NEAR(Vec3::Distance(car->transform().position(), gp->GetCarPosition(slot)), 0, 1.f) << slot;
    }
    // An enter-car volume where each car is parked, for that car's door; none rides on a car.
    ASSERT_EQ(gp->enterCarVolumes.size(), 4u);
    // The volumes are packed while the cars are not: volume 2 belongs to the car in slot 3, and
    // volume 3 to the one in slot 4.
    const int placed[] = {0, 1, 3, 4};
    for (size_t i = 0; i < 4; ++i) {
        KVD_CarController* car = gp->carControllers[size_t(placed[i])].Get();
        CharacterVolumeEnterCar* volume = gp->enterCarVolumes[i].Get();
        ASSERT_NE(volume, nullptr) << i;
        EXPECT_EQ(volume->carInteractable.Get(), GameUtility::GetCarInteractable(*car)) << i;
        EXPECT_EQ(volume->transform().parent(), nullptr) << i;
        EXPECT_NEAR(Vec3::Distance(volume->transform().position(), car->transform().position()), 0, 1.f) << i;
        EXPECT_TRUE(volume->CompareTag("EnterCar"));
    }
    EXPECT_EQ(FindObjectsOfType<CharacterVolumeEnterCar>().size(), 4u);

    // One lane per slot, the empty one included.
    EXPECT_EQ(gp->latteralOffetAIList().size(), 5u);

    auto starts = LevelStatus();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["action_name"], "_start");
    // The number comes from the user record's levelTrack, not from the wrapped index, which is 1
    // here.
    EXPECT_EQ(starts[0]["level"], "3");
    EXPECT_EQ(starts[0]["duration"], "0");
    EXPECT_EQ(starts[0]["mode"], "_career");
    EXPECT_EQ(UserData::current->tempData.startLevelCount, 1);

    // The music: the next clip, rising from silence over 5 s.
    auto* music = gp->sfxMusic.Get();
    ASSERT_NE(music, nullptr);
    AudioSource* source = music->audioSource.Get();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(UserData::current->tempData.musicTrackIndex, 1);
    EXPECT_LT(source->volume, gp->musicVolume * 0.1f);
    // 150 steps are 2.5 s, half of the rise. The wide band from 0.2 to 0.8 does not tie the check
    // to one easing curve; 180 more steps make 5.5 s, past the end.
    rt.Steps(150, 1.0 / 60);
    EXPECT_GT(source->volume, gp->musicVolume * 0.2f);
    EXPECT_LT(source->volume, gp->musicVolume * 0.8f);
    rt.Steps(180, 1.0 / 60);
    EXPECT_FLOAT_EQ(source->volume, gp->musicVolume);
}

// A win or a loss reports the attempt's duration from the level's load, not from start-up, and only
// once.
void ExpectOneFinish(test::Runtime& rt, void (*finish)(), const char* result) {
    rt.Steps(120, 1.0 / 60);
    finish();
    finish();
    auto events = LevelStatus();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["action_name"], "_finish");
    EXPECT_EQ(events[1]["result"], result);
    EXPECT_EQ(events[1]["level"], "3");
    EXPECT_NEAR(std::stof(events[1]["duration"].get<std::string>()), 2.0f, 0.05f);
}
TEST_F(TrackLevelLoad, TheWinReportsTheDurationSinceTheLoad) {
    ExpectOneFinish(rt, TrackLevelGlobalEvent::NotifyEventWin, "_win");
}
TEST_F(TrackLevelLoad, TheLossReportsTheDurationSinceTheLoad) {
    ExpectOneFinish(rt, TrackLevelGlobalEvent::NotifyEventLose, "_lose");
}

// The player's respawn point only moves forward along the track; other cars' gates change nothing.
TEST_F(TrackLevelLoad, CheckpointsOnlyMoveForward) {
    // Car 0 becomes the player's car; without this the manager could not tell its gates from those
    // of a rival.
    gp->currentCarController = gp->carControllers[0];
    std::vector<CarVolumeCheckPoint*> gates;
    for (int k = 0; k < 3; ++k) {
        gates.push_back(SceneObject::Create("Gate " + std::to_string(k))->AddComponent<CarVolumeCheckPoint>());
        gates.back()->order = k;
    }
    struct Step {
        // Gate 1 by the player counts, going back to gate 0 does not, gate 2 by car 1 does not,
        // gate 2 by the player does, and gate 1 after that changes nothing.
        int gate, car, expected;
    } steps[] = {{1, 0, 1}, {0, 0, 1}, {2, 1, 1}, {2, 0, 2}, {1, 0, 2}};
    for (const Step& step : steps) {
        gp->OnCheckPointActivated(*gates[size_t(step.gate)], *gp->carControllers[size_t(step.car)]);
        EXPECT_EQ(gp->currentCheckPoint.Get(), gates[size_t(step.expected)]) << step.gate << " by " << step.car;
    }
    CarCheckPointPlace place;
    ASSERT_TRUE(gp->GetCurrentCheckPoint(place));
    EXPECT_EQ(place.position, gates[2]->transform().position());
}

// A replay clears the level and loads it again: new objects, a second start, the count up again.
TEST_F(TrackLevelLoad, ReplayLoadsTheLevelAgain) {
    Ref<TrackLevel> first = gp->trackLevelInstance;
    Ref<KVD_CarController> firstCar = gp->carControllers[0];
    TrackLevelGlobalEvent::isReplayPressed = true;
    rt.Steps(30, 1.0 / 60);
    const float before = gp->timeFromLastReplay;
    gp->Replay();
    rt.Steps(100, 1.0 / 60);  // the swap waits behind the loading screen until 1.8 s in
    EXPECT_EQ(gp->trackLevelInstance.Get(), first.Get());
    rt.Steps(20, 1.0 / 60);
    EXPECT_EQ(FindObjectsOfType<TrackLevel>().size(), 1u);
    ASSERT_NE(gp->trackLevelInstance.Get(), nullptr);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(FindObjectsOfType<KVD_CarController>().size(), 4u);
    EXPECT_EQ(firstCar.Get(), nullptr);
    EXPECT_EQ(FindObjectsOfType<CharacterVolumeEnterCar>().size(), 4u);
    EXPECT_NE(gp->carControllers[0].Get(), nullptr);
    EXPECT_FALSE(TrackLevelGlobalEvent::isReplayPressed);
    EXPECT_GT(gp->timeFromLastReplay, before);
    auto starts = LevelStatus();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1]["action_name"], "_start");
    EXPECT_EQ(UserData::current->tempData.startLevelCount, 2);
}

}  // namespace

namespace {

// Pausing while driving stops game time and the effects, yet the menus' tweens keep moving; every
// way out of the pause (continue, home, the manager's end) puts tweens back on game time.
TEST_F(TrackLevelLoad, PauseStopsTimeButNotTheMenus) {
    gp->currentCarController = gp->carControllers[0];
    auto* menu = SceneObject::Create("Menu");
    Tween::Move(menu->transform(), {10, 0, 0}, 1);
    gp->PauseGame();
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_FALSE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Effect));
    const float gameTime = Time::time();
    rt.Steps(30, 1.0 / 60);
    EXPECT_GT(menu->transform().position().x, 4.f);
    EXPECT_EQ(Time::time(), gameTime);
    gp->Continue();
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Effect));
    EXPECT_FALSE(Tween::globalIgnoreTimeScale());

    gp->PauseGame();
    gp->BackToHome();
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(Tween::globalIgnoreTimeScale());
    EXPECT_TRUE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Effect));
    rt.Steps(40, 1.0 / 60);  // the loading screen's fade-in, then the load
    EXPECT_EQ(FindFirstObjectOfType<TrackGamePlay>(), nullptr);
}

// Leaving the scene ends the pause and takes the manager's handlers off the hub, which outlives it.
TEST_F(TrackLevelLoad, ASceneChangeEndsThePauseAndUnsubscribes) {
    // Other objects may listen to the hub as well, so the counts are taken beforehand and have to
    // drop by one rather than to zero.
    const size_t wins = TrackLevelGlobalEvent::OnWin.Count(), losses = TrackLevelGlobalEvent::OnLose.Count();
    gp->PauseGame();
    rt.runtime().LoadScene("Garage");
    rt.Step(1.0 / 60);
    EXPECT_EQ(FindFirstObjectOfType<TrackGamePlay>(), nullptr);
    EXPECT_EQ(TrackLevelGlobalEvent::OnWin.Count(), wins - 1);
    EXPECT_EQ(TrackLevelGlobalEvent::OnLose.Count(), losses - 1);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(Tween::globalIgnoreTimeScale());
    EXPECT_TRUE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Effect));
}

}  // namespace

namespace {

// Where the camera should stand to show character k; the rotation has to be passed but is not
// used.
Vector3 SelectViewOf(const TrackGamePlay& gp, int k) {
    Vector3 position;
    Quaternion rotation;
    gp.GetCameraTransformationSelectCharacter(k, position, rotation);
    return position;
}

// False when the character has no config or no animator, so a missing part fails the check instead
// of crashing.
bool Dancing(const TrackGamePlay& gp, size_t k, const std::string& dance) {
    auto* config = gp.characters[k]->GetComponent<TPSConfig>();
    return config && config->animator && config->animator->GetCurrentAnimatorStateInfo().IsName(dance);
}

// The carousel opens over the first character with every character still there; stepping glides the
// camera to the next one in 0.5 s; the dances are drawn again only for a later selection.
TEST_F(TrackLevelLoad, SelectingACharacter) {
    SCRUIController* carousel = gp->scrUIController.Get();
    ASSERT_NE(carousel, nullptr);
    EXPECT_FALSE(carousel->IsActive());
    // A copy, because the static list is drawn again later in the test and has to be compared with
    // what it was.
    const auto dances = TrackGamePlay::danceAnimationStateNames;
    gp->StartSelectingCharacter();
    EXPECT_TRUE(carousel->IsActive());
    EXPECT_EQ(carousel->currentIndex, 0);
    EXPECT_EQ(carousel->totalCount, 4);
    // The first selection clears this flag and keeps the dances already drawn; the next one finds
    // it cleared and draws new ones.
    EXPECT_FALSE(gp->firstLoad);
    EXPECT_EQ(TrackGamePlay::danceAnimationStateNames, dances);
    // The driving and walking cameras are off during the choice, and the manager's own camera goes
    // straight to the first character without a glide.
    EXPECT_FALSE(CameraHandleManager::kvdCamera->sceneObject().activeSelf());
    EXPECT_FALSE(CameraHandleManager::tpsCamera->sceneObject().activeSelf());
    Transform& view = gp->camera->transform();
    EXPECT_LT(Vec3::Distance(view.position(), SelectViewOf(*gp, 0)), 1e-3f);

    carousel->Prev();  // nothing before the first
    EXPECT_EQ(carousel->currentIndex, 0);
    carousel->Next();
    // 15 steps are 0.25 s, halfway through the glide: the camera must have moved, but not arrived.
    // The 17 steps further down bring it to 32, or 0.53 s, just past the end.
    rt.Steps(15, 1.0 / 60);
    const float halfway = Vec3::Distance(view.position(), SelectViewOf(*gp, 1));
    EXPECT_GT(halfway, 0.05f);
    EXPECT_LT(halfway, Vec3::Distance(SelectViewOf(*gp, 0), SelectViewOf(*gp, 1)));
    rt.Steps(17, 1.0 / 60);
    EXPECT_LT(Vec3::Distance(view.position(), SelectViewOf(*gp, 1)), 1e-3f);

    // A later selection (the next chance) opens at the first character again, with new dances.
    gp->StartSelectingCharacter();
    EXPECT_EQ(carousel->currentIndex, 0);
    // The names must differ from the first draw, so a redraw that gave the same list again would
    // fail.
    EXPECT_NE(TrackGamePlay::danceAnimationStateNames, dances);
    rt.Step(1.0 / 60);
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(Dancing(*gp, k, TrackGamePlay::danceAnimationStateNames[k])) << k;

    carousel->Next();
    carousel->Choose();
    EXPECT_FALSE(carousel->IsActive());
    EXPECT_EQ(gp->phase, TrackGamePlay::Phase::Walking);
    EXPECT_EQ(gp->character.Get(), gp->characters[1].Get());
    // The chosen character, index 1, stays active and the other three are switched off.
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(gp->characters[k]->activeSelf(), k == 1) << k;
    TrackPlayUIController* hud = gp->playUIController.Get();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsActive());
    EXPECT_FALSE(hud->backButton->activeSelf());
}

// The first-session hints: only the first character of a first level in the first session, and only
// when the remote mode allows them.
TEST_F(TrackLevelLoad, TutorialHintCondition) {
    // levelTrack with the fresh record's levelRamp and levelFree of 1 each: 1 is a first level, 2 is not.
    struct Case {
        // The first four rows vary the mode alone: 1 and 2 allow the hint, 0 and 3 do not. The
        // last three each break one other condition: a second session, a second level, and a list
        // of three characters instead of four.
        int mode, session, levelTrack, characters;
        bool hint;
    } cases[] = {
        {1, 1, 1, 4, true}, {2, 1, 1, 4, true}, {0, 1, 1, 4, false}, {3, 1, 1, 4, false},
        {2, 2, 1, 4, false}, {2, 1, 2, 4, false}, {2, 1, 1, 3, false},
    };
    const auto all = gp->characters;
    for (const Case& c : cases) {
        RemoteConfigControl::tutorialMode = c.mode;
        UserData::current->session = c.session;
        UserData::current->levelTrack = c.levelTrack;
        // Cuts the list from the saved copy, so a row with three characters does not shorten the
        // list for the rows after it.
        gp->characters.assign(all.begin(), all.begin() + c.characters);
        // Without this a hint logged by an earlier row would still be found.
        rt.logs().Clear();
        gp->StartSelectingCharacter();
        EXPECT_EQ(gp->FirstSessionHint(), c.hint) << c.mode << " " << c.session << " " << c.levelTrack << " " << c.characters;
        EXPECT_EQ(rt.logs().Contains("Tutorial hint select character in 0.50 s"), c.hint) << c.mode;
    }
    // The full list goes back, so the manager holds all four characters again when the test ends.
    gp->characters = all;
}

struct CarHandOver : TrackLevelLoad {
    KVD_CarController* car = nullptr;
    void EnterFirstCar() {
        gp->StartSelectingCharacter();
        gp->scrUIController->Choose();
        car = gp->carControllers[0].Get();
        ASSERT_NE(car, nullptr);
        // Seated at once, the walker is off as in the car (left on, it would fall and lose the level).
        if (auto* walker = gp->currentTPSController.Get()) walker->SetEnabled(false);
        gp->OnInteractorEnterCar(gp->currentInteractor.Get(), car);
    }
};

// Getting in: the driving HUD after 2 s, the reset button after 2.5 s, the driving hint after 3.25 s
// on a first session; in Track mode a flag over every rival and a progress marker per car.
TEST_F(CarHandOver, TrackModeDelaysTheHudAndMarksTheRivals) {
    // These are set before getting in, because the hint is logged at that moment; the fixture's
    // own levelTrack of 3 would not count as a first level.
    RemoteConfigControl::tutorialMode = 2;
    UserData::current->session = 1;
    UserData::current->levelTrack = 1;
    EnterFirstCar();
    KVDUIController* driving = FindFirstObjectOfType<KVDUIController>(true);
    ASSERT_NE(driving, nullptr);
    TrackPlayUIController* hud = gp->playUIController.Get();
    EXPECT_TRUE(rt.logs().Contains("Tutorial hint car control in 3.25 s"));
    // 114 steps are 1.9 s, just before the HUD is due. The next 12 make 2.1 s, and 30 more make
    // 2.6 s, just after the reset button's 2.5 s.
    rt.Steps(114, 1.0 / 60);
    EXPECT_FALSE(driving->sceneObject().activeSelf());
    rt.Steps(12, 1.0 / 60);
    EXPECT_TRUE(driving->sceneObject().activeSelf());
    EXPECT_FALSE(hud->backButton->activeSelf());
    rt.Steps(30, 1.0 / 60);
    EXPECT_TRUE(hud->backButton->activeSelf());
    // The 3 is the resetCount that FlatLevel puts on the template.
    EXPECT_EQ(hud->textResetCount->text, "x3");

    for (size_t slot = 0; slot < gp->flags.size(); ++slot) {
        Flag* flag = gp->flags[slot].Get();
        // There may be more flags than cars, so the slot is checked against the list first. With
        // slot 2 empty and slot 0 the player's, the rivals are 1, 3 and 4.
        const bool rival = slot < gp->carControllers.size() && gp->carControllers[slot] && slot != 0;
        EXPECT_EQ(flag->sceneObject().activeSelf(), rival) << slot;
        if (rival) {
            EXPECT_EQ(flag->carController.Get(), gp->carControllers[slot].Get()) << slot;
        }
    }
    // The HUD gets the four cars that exist, whereas the progress list further down keeps five
    // entries, one per slot, with the empty one included.
    EXPECT_EQ(hud->carControllers.size(), 4u);
    EXPECT_TRUE(hud->playerProgressSlider->sceneObject().activeSelf());
    EXPECT_TRUE(hud->progressBarBackground->activeSelf());
    for (size_t slot = 0; slot < hud->raceProgressSliderList.size(); ++slot)
        EXPECT_EQ(hud->raceProgressSliderList[slot]->sceneObject().activeSelf(), slot == 1 || slot == 3 || slot == 4)
            << slot;
    int playerSlot = -1;
    auto progress = gp->GetAllCarsRaceProgress(playerSlot);
    EXPECT_EQ(progress.size(), 5u);
    EXPECT_EQ(playerSlot, 0);
}

// Ramp mode: no AI drivers, no flags, and the progress bar stays hidden.
TEST_F(CarHandOver, RampModeHasNoRivals) {
    for (int n = 0; n < 2; ++n) levels.rampLevels.push_back(FlatLevel(100 + n));
    TrackGamePlay::gameMode = BrontixMode::Ramp;
    // The fixture has already loaded a Track level, so it is cleared and loaded again once the
    // mode and the ramp levels are set.
    gp->ClearLevel();
    gp->LoadLevel();
    EnterFirstCar();
    // 3 s is past the HUD and reset button delays, so what is still hidden has been left out and
    // is not merely late.
    rt.Steps(180, 1.0 / 60);
    for (auto& ref : gp->carControllers)
        if (ref) {
            EXPECT_EQ(dynamic_cast<CarAIHandler*>(ref->GetCarAIHandler()), nullptr);
        }
    for (auto& flag : gp->flags) EXPECT_FALSE(flag->sceneObject().activeSelf());
    TrackPlayUIController* hud = gp->playUIController.Get();
    EXPECT_FALSE(hud->playerProgressSlider->sceneObject().activeSelf());
    EXPECT_FALSE(hud->progressBarBackground->activeSelf());
    for (auto& slider : hud->raceProgressSliderList) EXPECT_FALSE(slider->sceneObject().activeSelf());
}

// Pausing while the first character is still to be chosen leaves the walking and driving HUDs alone
// (there is no character or car yet); the pause screen's buttons lead back and home.
TEST_F(TrackLevelLoad, PausingDuringTheFirstSelection) {
    gp->StartSelectingCharacter();
    // No character has been chosen, so the walking HUD is built and shown by hand. It must stay up
    // through the pause, while the play HUD goes away and comes back.
    TPSUIController* walking = TrackGamePlay::content->BuildWalkingHud();
    gp->tpsUIController = walking;
    walking->Show();
    gp->playUIController->Pause();
    TrackPauseUIController* pause = gp->pauseUIController.Get();
    EXPECT_TRUE(pause->IsActive());
    EXPECT_TRUE(walking->IsActive());
    EXPECT_FALSE(gp->playUIController->IsActive());
    EXPECT_EQ(Time::timeScale(), 0.f);
    pause->Continue();
    rt.Step(1.0 / 60);
    EXPECT_FALSE(pause->IsActive());
    EXPECT_TRUE(walking->IsActive());
    EXPECT_TRUE(gp->playUIController->IsActive());
    EXPECT_EQ(Time::timeScale(), 1.f);
}

}  // namespace

namespace {

// Counts the journal lines for this one event; the comparison adds 1 for a match and 0 otherwise.
size_t FunnelEvents() {
    size_t n = 0;
    for (auto& line : sdk::common::SdkJournal::Read("analytics"))
        n += line["call"] == "logEvent" && line["name"] == "fs_start_level_7_d0";
    return n;
}

// The seventh level start of the player's first day is reported once; on a later day it is not.
TEST_F(TrackLevelLoad, TheSeventhStartOfTheFirstDay) {
    for (int day : {1, 2}) {
        const size_t before = FunnelEvents();
        UserData::current->dayActive = day;
        UserData::current->tempData.startLevelCount = 5;
        for (int load = 0; load < 3; ++load) {
            gp->Replay();
            rt.Steps(150, 1.0 / 60);  // through the loading screen
        }
        EXPECT_EQ(UserData::current->tempData.startLevelCount, 8);
        EXPECT_EQ(FunnelEvents() - before, day == 1 ? 1u : 0u) << day;
    }
}

}  // namespace

namespace {
int AdjustEvents(const std::string& token) {
    int n = 0;
    for (auto& line : sdk::common::SdkJournal::Read("adjust"))
        if (line["call"] == "trackEvent" && line.value("token", "") == token) ++n;
    return n;
}
std::string UnlockLevelProperty() {
    std::string value;
    for (auto& line : sdk::common::SdkJournal::Read("analytics"))
        if (line["call"] == "setUserProperty" && line["name"] == "unlock_level") value = line["value"];
    return value;
}
}  // namespace

// The newest level won: progress, the reward paid once, the finish reported, the result screen;
// a watched x3 triples the cash, and a replayed older level pays without progress.
TEST_F(TrackLevelLoad, TheNewestLevelWinPaysOnceAndAdvances) {
    UserData& r = *UserData::current;
    r.levelTrack = 5;
    r.cash = 1000;
    r.diamond = 0;
    r.tempData.finishLevelCount = 4;
    TrackGamePlay::trackLevelIndex = 4;
    gp->LoadLevel();
    gp->trackCommonData->rewardDiamond = 5;
    rt.Steps(90, 1.0 / 60);
    TrackLevelGlobalEvent::NotifyEventWin();
    const int pool4 = TrackCommonData::rewardCashPool[4];
    EXPECT_EQ(r.levelTrack, 6);
    EXPECT_EQ(UnlockLevelProperty(), "6");
    EXPECT_EQ(r.cash, 1000 + pool4);
    EXPECT_EQ(r.diamond, 5);
    EXPECT_EQ(r.tempData.finishLevelCount, 5);
    EXPECT_EQ(AdjustEvents("w8ot4d"), 1);
    auto events = LevelStatus();
    ASSERT_EQ(events.size(), 3u);  // two starts and the finish
    EXPECT_EQ(events[2]["action_name"], "_finish");
    EXPECT_EQ(events[2]["result"], "_win");
    EXPECT_EQ(events[2]["level"], "5");
    EXPECT_NEAR(std::stof(events[2]["duration"].get<std::string>()), 1.5f, 0.05f);

    auto* result = gp->trackCompleteUIController.Get();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->IsActive());
    rt.Steps(60 * 3, 1.0 / 60);
    ASSERT_TRUE(result->IsActive());
    EXPECT_EQ(result->textCashReward->text, std::to_string(pool4));
    EXPECT_EQ(result->textX3Reward->text, "+" + std::to_string(2 * pool4));
    EXPECT_EQ(result->textDiamondReward->text, "5");
    EXPECT_TRUE(result->nextCharacter.rect->sceneObject().activeSelf());
    EXPECT_TRUE(gp->currencyBar->activeSelf());

    // The watched video's action: three times the cash in all, the diamonds as they were.
    result->OnX3RewardSucceeded.Invoke();
    EXPECT_EQ(r.cash, 1000 + 3 * pool4);
    EXPECT_EQ(r.diamond, 5);
    // Decided: a second finish touch or a lose change nothing.
    TrackLevelGlobalEvent::NotifyEventWin();
    TrackLevelGlobalEvent::NotifyEventLose();
    EXPECT_EQ(r.cash, 1000 + 3 * pool4);
    EXPECT_EQ(r.tempData.finishLevelCount, 5);
    EXPECT_EQ(LevelStatus().size(), 3u);
    EXPECT_FALSE(TrackLevelGlobalEvent::fail);

    // Level index 1 again: pool entry 4 again, the counter stays, no milestone.
    const int cash = r.cash;
    TrackGamePlay::trackLevelIndex = 1;
    gp->LoadLevel();
    rt.Steps(30, 1.0 / 60);
    TrackLevelGlobalEvent::NotifyEventWin();
    EXPECT_EQ(r.levelTrack, 6);
    EXPECT_EQ(r.cash, cash + pool4);
    EXPECT_EQ(r.tempData.finishLevelCount, 6);
    EXPECT_EQ(AdjustEvents("w8ot4d"), 1);
    for (const char* token : {"x1hs6g", "b7ec2u", "t5gy9m", "n4va8h"}) EXPECT_EQ(AdjustEvents(token), 0) << token;
}

// Track, resets left: the slow grey wasted screen for 5 s of real time, a fade, then the respawn.
TEST_F(TrackLevelLoad, TheLossPlaysTheWastedSequenceThenRespawns) {
    gp->currentCarController = gp->carControllers[0];
    CameraHandleManager::SetRigOn(gp->kvdCamera.Get(), true);  // driving: the chase camera shows
    rt.Steps(30, 1.0 / 60);
    TrackLevelGlobalEvent::isReplayPressed = true;
    TrackLevelGlobalEvent::NotifyEventLose();
    EXPECT_FALSE(TrackLevelGlobalEvent::fail);  // a pending reset drops the loss
    TrackLevelGlobalEvent::isReplayPressed = false;
    TrackLevelGlobalEvent::NotifyEventLose();
    EXPECT_TRUE(TrackLevelGlobalEvent::fail);
    rt.Steps(36, 1.0 / 60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    auto& audio = AudioMaster::GetInstance();
    EXPECT_FALSE(audio.IsEnabled(AudioGroup::Music));
    EXPECT_FALSE(audio.IsEnabled(AudioGroup::Effect));
    auto* wasted = gp->trackWastedUIController.Get();
    ASSERT_NE(wasted, nullptr);
    EXPECT_TRUE(wasted->IsActive());
    EXPECT_FALSE(wasted->retryButtonRectTransform->sceneObject().activeSelf());
    CameraFXController* fx = CameraFXController::Current();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->isWastedEnabled);
    auto material = fx->fxWasted->material;
    ASSERT_NE(material, nullptr);
    rt.Steps(45, 1.0 / 60);  // 0.85 s of real time into the 1.5 s
    EXPECT_NEAR(material->GetFloat("_GrayScaleBlending"), 0.85f / 1.5f, 0.05f);
    rt.Steps(50, 1.0 / 60);
    EXPECT_FLOAT_EQ(material->GetFloat("_GrayScaleBlending"), 1.f);
    rt.Steps(60 * 3, 1.0 / 60);  // 4.5 s into the 5 s
    EXPECT_TRUE(wasted->IsActive());
    EXPECT_EQ(gp->resetRemainingCount, 3);
    rt.Steps(60, 1.0 / 60);
    EXPECT_FALSE(wasted->IsActive());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(audio.IsEnabled(AudioGroup::Music));
    EXPECT_TRUE(audio.IsEnabled(AudioGroup::Effect));
    EXPECT_FALSE(fx->isWastedEnabled);
    EXPECT_EQ(gp->resetRemainingCount, 2);
    EXPECT_FALSE(TrackLevelGlobalEvent::fail);
}

// The last character with no reset left ends on the fail screen over the slow scene; its retry
// reloads the level at normal speed with sound. A scene change in the wasted state ends it too.
TEST_F(TrackLevelLoad, TheLastChanceEndsOnTheFailScreen) {
    while (gp->characters.size() > 1) {
        DestroyImmediate(gp->characters.back().Get());
        gp->characters.pop_back();
    }
    gp->resetRemainingCount = 0;
    TrackLevelGlobalEvent::NotifyEventLose();
    rt.Steps(60, 1.0 / 60);
    auto* fail = gp->trackFailUIController.Get();
    ASSERT_NE(fail, nullptr);
    EXPECT_TRUE(fail->IsActive());
    EXPECT_FALSE(gp->trackWastedUIController->IsActive());
    rt.Steps(300, 1.0 / 60);
    EXPECT_TRUE(fail->IsActive());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    Ref<TrackLevel> before = gp->trackLevelInstance;
    fail->Replay();
    rt.Steps(130, 1.0 / 60);  // the level is swapped behind the loading screen
    EXPECT_FALSE(before);
    EXPECT_EQ(gp->characters.size(), 4u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Music));

    TrackLevelGlobalEvent::NotifyEventLose();
    rt.Steps(60, 1.0 / 60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
    rt.runtime().LoadScene("Track");
    rt.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Music));
    EXPECT_TRUE(AudioMaster::GetInstance().IsEnabled(AudioGroup::Effect));
}

// The pause screen's volumes: the slider's value as a whole percentage, the mixer group following.
TEST_F(TrackLevelLoad, PauseSlidersSetTheVolumes) {
    TrackPauseUIController* pause = gp->pauseUIController.Get();
    ASSERT_NE(pause, nullptr);
    gp->PauseGame();
    rt.Step(1.0 / 60);
    ASSERT_NE(pause->musicSlider.Get(), nullptr);
    pause->musicSlider->SetNormalizedValue(0.999f);
    EXPECT_EQ(pause->textMusicVolume->text, "99%");
    EXPECT_FLOAT_EQ(pause->filledImageMusicVolume->fillAmount, 0.999f);
    EXPECT_NEAR(AudioMaster::GetInstance().GetVolume(AudioGroup::Music), 0.999f, 1e-4f);
    pause->OnSoundSliderUpdate(0.5f);
    EXPECT_EQ(pause->textSoundVolume->text, "50%");
    EXPECT_NEAR(AudioMaster::GetInstance().GetVolume(AudioGroup::Effect), 0.5f, 1e-4f);
    pause->OnMusicSliderUpdate(1);
    pause->OnSoundSliderUpdate(1);
    gp->Continue();
}

// An accepted checkpoint shows the notice; one passed again, or an earlier one, does not.
TEST_F(TrackLevelLoad, AcceptedCheckpointsShowTheNotice) {
    gp->currentCarController = gp->carControllers[0];
    std::vector<CarVolumeCheckPoint*> gates;
    for (int k = 0; k < 3; ++k) {
        gates.push_back(SceneObject::Create("Gate " + std::to_string(k))->AddComponent<CarVolumeCheckPoint>());
        gates.back()->order = k;
    }
    gp->playUIController->Show();
    auto* notice = &gp->playUIController->checkPointCanvasGroup->sceneObject();
    int notices = 0;
    for (int gate : {0, 2, 1, 2}) {
        notice->SetActive(false);
        gp->OnCheckPointActivated(*gates[size_t(gate)], *gp->carControllers[0]);
        notices += notice->activeSelf();
    }
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(gp->currentCheckPoint.Get(), gates[2]);
}

// The next character: one character fewer, the resets back, checkpoints re-armed, every car at its
// start slot and the used one back under its AI, no current car; the last chance goes to the next level.
TEST_F(CarHandOver, NextChanceGivesTheNextCharacterAFreshStart) {
    EnterFirstCar();
    rt.Steps(180, 1.0 / 60);
    gp->resetRemainingCount = 0;
    gp->playUIController->SetResetRemainingCount(0);
    auto* gate = SceneObject::Create("Gate")->AddComponent<CarVolumeCheckPoint>();
    gp->OnCheckPointActivated(*gate, *car);
    gp->NextChance();
    EXPECT_EQ(gp->characters.size(), 3u);
    EXPECT_EQ(gp->resetRemainingCount, 3);
    EXPECT_EQ(gp->playUIController->textResetCount->text, "x3");
    EXPECT_FALSE(gp->playUIController->backButton->activeSelf());  // until a car is entered
    EXPECT_EQ(gp->currentCheckPoint.Get(), nullptr);
    EXPECT_EQ(gp->currentCarController.Get(), nullptr);
    EXPECT_TRUE(car->isAI);
    EXPECT_EQ(gp->scrUIController->totalCount, 3);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    for (int slot : {0, 1, 3, 4})
        EXPECT_NEAR(Vec3::Distance(gp->carControllers[size_t(slot)]->transform().position(), gp->GetCarPosition(slot)), 0,
                    1.f)
            << slot;
    // A reset without a car does nothing and blocks nothing.
    gp->TryToReset();
    EXPECT_FALSE(TrackLevelGlobalEvent::isReplayPressed);

    // Down to the last character: no reset left is a no-op that leaves win and lose open.
    while (gp->characters.size() > 1) {
        DestroyImmediate(gp->characters.back().Get());
        gp->characters.pop_back();
    }
    gp->currentCarController = gp->carControllers[1];
    gp->resetRemainingCount = 0;
    gp->TryToReset();
    EXPECT_FALSE(TrackLevelGlobalEvent::isReplayPressed);
    // The last chance's next character is the next level.
    const int index = TrackGamePlay::trackLevelIndex;
    gp->NextCharacter();
    rt.Steps(60 * 3, 1.0 / 60);
    EXPECT_EQ(TrackGamePlay::trackLevelIndex, index + 1);
    EXPECT_EQ(gp->characters.size(), 4u);
}

// In Ramp mode the used car leaves the level with its enter-car volume.
TEST_F(CarHandOver, RampNextChanceRemovesTheUsedCar) {
    TrackGamePlay::gameMode = BrontixMode::Ramp;
    for (int n = 0; n < 3; ++n) levels.rampLevels.push_back(FlatLevel(100 + n));
    TrackGamePlay::rampLevelIndex = 0;
    gp->LoadLevel();
    EnterFirstCar();
    Ref<KVD_CarController> used(car);
    CharacterVolumeEnterCar* volume = gp->enterCarVolumes[0].Get();
    gp->NextChance();
    EXPECT_FALSE(used);
    EXPECT_FALSE(volume->sceneObject().activeSelf());
    EXPECT_EQ(gp->carControllers[0].Get(), nullptr);
    EXPECT_EQ(gp->characters.size(), 3u);
}

// A reset with resets left: the car at the checkpoint plus its slot's offset along the checkpoint's
// right, held until gas, one reset fewer, the reset button back 2.5 s after the gas.
TEST_F(CarHandOver, ResetPutsTheCarAtTheCheckpointAndWaitsForGas) {
    EnterFirstCar();
    rt.Steps(180, 1.0 / 60);
    auto* gate = SceneObject::Create("Gate")->AddComponent<CarVolumeCheckPoint>();
    gate->transform().SetPosition({0, 0.6f, 60});
    gp->OnCheckPointActivated(*gate, *car);
    gp->resetRemainingCount = 2;
    gp->TryToReset();
    rt.Step(1.0 / 60);
    EXPECT_FALSE(TrackLevelGlobalEvent::isReplayPressed);
    EXPECT_EQ(gp->resetRemainingCount, 1);
    EXPECT_EQ(gp->playUIController->textResetCount->text, "x1");
    const Vector3 expected = gate->transform().position() + gate->transform().right() * gp->GetStartLatteralOffset(0);
    EXPECT_NEAR(car->transform().position().x, expected.x, 0.05f);
    EXPECT_NEAR(car->transform().position().z, expected.z, 0.5f);
    EXPECT_TRUE(car->rigid->isKinematic());
    rt.Steps(120, 1.0 / 60);
    EXPECT_TRUE(car->rigid->isKinematic());  // waits for the gas
    KVDUIController* driving = FindFirstObjectOfType<KVDUIController>(true);
    driving->PressGas(true);
    rt.Step(1.0 / 60);
    EXPECT_FALSE(car->rigid->isKinematic());
    EXPECT_FALSE(gp->playUIController->backButton->activeSelf());
    rt.Steps(160, 1.0 / 60);
    EXPECT_TRUE(gp->playUIController->backButton->activeSelf());
    driving->PressGas(false);
    // The last reset: the count and the button go, whatever is asked of the button.
    gp->TryToReset();
    rt.Step(1.0 / 60);
    EXPECT_EQ(gp->resetRemainingCount, 0);
    gp->playUIController->SetBackButtonEnabled(true);
    EXPECT_FALSE(gp->playUIController->backButton->activeSelf());
    EXPECT_FALSE(gp->playUIController->textResetCount->sceneObject().activeSelf());
}
