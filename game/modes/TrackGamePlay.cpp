/*
 * Runs a Track or Ramp level from load to teardown, including the pause, replay and checkpoint
 * handling in between. Awake stores the camera rigs and subscribes to win and lose, Start loads
 * the level, and Update then works by phase. LoadLevel reads the spawn poses first, because
 * characters, cars and lateral offsets are built from them, and ends in the choosing phase. Replay
 * tears the level down and loads again behind the loading transition. State of a single run sits
 * in the TrackLevelRun base, so one assignment resets it.
 */
#include "game/modes/TrackGamePlay.hpp"
#include "game/frontend/LoadingUIController.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/anim/Animator.hpp"
#include "game/character/CharacterVolumeEnterCar.hpp"
#include "game/character/TPSConfig.hpp"
#include "game/character/TPSUIController.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/audio/SFXClipVariant.hpp"
#include "game/foundation/config/FlagsData.hpp"
#include "game/foundation/config/SceneIndex.hpp"
#include "game/foundation/config/TrackCommonData.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/foundation/ui/BaseUIController.hpp"
#include "game/foundation/util/GameUtility.hpp"
#include "game/foundation/util/ListExtension.hpp"
#include "game/foundation/util/Saturating.hpp"
#include "game/modes/CarSpinHandler.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/modes/SpawnPosition.hpp"
#include "game/modes/StartLanding.hpp"
#include "game/modes/TrackTransitionUIController.hpp"
#include "game/modes/SCRUIController.hpp"
#include "game/modes/TrackPauseUIController.hpp"
#include "game/modes/TrackPlayUIController.hpp"
#include "game/character/TPSCamera.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"
#include "game/vehicle/camera/KVDCamera.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/modes/triggers/Flag.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/services/ads/AdsUtility.hpp"
#include "game/services/analytics/AppEventTracker.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/water/CameraDepthCapture.hpp"
#include "game/water/OceanCollison.hpp"

using eng::Log;
using eng::LogError;
using eng::LogWarning;

namespace {
const char* ModeName(BrontixMode mode) { return mode == BrontixMode::Ramp ? "Ramp" : "Track"; }

// A mode other than Track reads the Ramp list. Null data gives a null list, which LoadLevel counts
// as zero levels.
const std::vector<eng::Ref<TrackLevel>>* LevelList(const TrackDataManager* data, BrontixMode mode) {
    if (!data) return nullptr;
    return mode == BrontixMode::Track ? &data->trackLevels : &data->rampLevels;
}

// Returns a reference to a static index, so LoadLevel can store the wrapped value and the chosen
// level outlives this manager.
int& LevelIndex(BrontixMode mode) {
    return mode == BrontixMode::Track ? TrackGamePlay::trackLevelIndex : TrackGamePlay::rampLevelIndex;
}
}  // namespace

// The index counts from 0 and the number from 1: index 0 is level 1.
int TrackGamePlay::LevelNumber() { return LevelIndex(gameMode) + 1; }

// Reports the progress counter in the player's record, which can differ from the level being
// played when an earlier one is replayed. Without a record it falls back to the played level's
// number.
int TrackGamePlay::ReportedLevel() {
    const UserData* record = UserData::current.get();
    if (!record) return LevelNumber();
    return gameMode == BrontixMode::Track ? record->levelTrack
           : gameMode == BrontixMode::Ramp ? record->levelRamp
                                            : record->levelFree;
}

void TrackGamePlay::Awake() {
    KVD_Settings::Instance().controllerType = KVD_Settings::ControllerType::Mobile;
    if (!camera) camera = eng::Camera::main();
    if (tpsCamera) CameraHandleManager::tpsCamera = tpsCamera;
    if (kvdCamera) CameraHandleManager::kvdCamera = kvdCamera;
    if (camera) CameraHandleManager::camera = camera;
    // The rig's starting values are packed as x = distance, y = side, z = height; code that reads
    // them back must keep this order.
    if (auto* rig = kvdCamera.Get()) kvdCameraPosition = {rig->distance, rig->side, rig->height};
    if (auto* rig = tpsCamera.Get()) tpsCameraPosition = {rig->distance, rig->side, rig->height};
    if (!trackManager) trackManager = eng::Resources::Load<TrackDataManager>("TrackDataManager");
    if (!carAIConfig) carAIConfig = &CarAIConfig::Default();
    // The scene's volume has to be read before the first FadeInMusic, which sets the source to 0
    // and needs this value as the end of its fade.
    if (auto* music = sfxMusic.Get())
        if (auto* source = music->audioSource.Get()) musicVolume = source->volume;
    TrackLevelGlobalEvent::isFreeMode = false;
    // The tokens are kept because OnDestroy needs them to remove exactly these two handlers.
    winToken_ = TrackLevelGlobalEvent::OnWin.Add([this] { OnWin(); });
    loseToken_ = TrackLevelGlobalEvent::OnLose.Add([this] { OnLose(); });
    subscribed_ = true;
    BindScreens();
}

void TrackGamePlay::Start() {
    // The search includes inactive objects, so a play screen that starts hidden is still found.
    if (!trackPlayUIController) trackPlayUIController = eng::FindFirstObjectOfType<TrackPlayUIController>(true);
    LoadLevel();
}

void TrackGamePlay::OnDestroy() {
    // A scene change leaves through here: the next scene must not inherit a paused clock or menus on real time.
    if (pausedTweens_ || wastedState_ || TrackLevelGlobalEvent::fail) ClearWastedEffect(true);
    // The hub outlives the level: no handler may point at a destroyed manager.
    if (!subscribed_) return;
    TrackLevelGlobalEvent::OnWin.Remove(winToken_);
    TrackLevelGlobalEvent::OnLose.Remove(loseToken_);
    subscribed_ = false;
}

// Logs where an unfinished drive stopped; a won level or a run with no car chosen yet logs
// nothing.
void TrackGamePlay::OnApplicationQuit() {
    auto* car = currentCarController.Get();
    if (TrackLevelGlobalEvent::win || !car) return;
    eng::Vector3 p = car->transform().position();
    Log("Player car at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
        "), path point " + std::to_string(car->pointIndex) + " of " + std::to_string(car->points.size()) + ", " +
        std::to_string(static_cast<int>(car->speed)) + " km/h, following " + std::to_string(car->isFollowingPath));
}

void TrackGamePlay::LoadLevel() {
    // A level still standing goes first, so nothing of it is left behind unowned.
    if (trackLevelInstance) ClearLevel();
    // The reset must come before the assignments below, or it would wipe the state this load has
    // just stored.
    ResetRun();
    // The attempt's duration counts from here, the first attempt's included.
    timeFromLastReplay = eng::Time::realtimeSinceStartup();

    const auto* list = LevelList(trackManager, gameMode);
    const int count = list ? static_cast<int>(list->size()) : 0;
    // An empty list leaves the phase at Done, so Update has no per-frame work for a level that
    // does not exist.
    if (count <= 0) {
        LogError(std::string("TrackGamePlay: no ") + ModeName(gameMode) + " levels to load");
        phase = Phase::Done;
        return;
    }
    int& index = LevelIndex(gameMode);
    // Written back through the reference, so LevelNumber and later loads use the wrapped index
    // too. The lookup below relies on it lying between 0 and count - 1.
    index = WrapIndex(index, count);
    trackLevelPrefab = (*list)[size_t(index)];
    TrackLevel* prefab = trackLevelPrefab.Get();
    if (!prefab) {
        LogError("TrackGamePlay: level " + std::to_string(LevelNumber()) + " has no template");
        phase = Phase::Done;
        return;
    }
    eng::SceneObject* instance = eng::Instantiate(prefab->sceneObject());
    instance->SetActive(true);
    TrackLevel* level = instance->GetComponent<TrackLevel>();
    trackLevelInstance = level;
    trackCommonData = instance->GetComponent<TrackCommonData>();

    // A selection saved in the player's record goes before the scene's own list. The number of ids
    // is the number of car slots requested, and slot i is filled from ids[i].
    const std::vector<std::string>& ids =
        UserData::current && !UserData::current->carData.selectedCarIds.empty()
            ? UserData::current->carData.selectedCarIds
            : selectedCarIds;
    const size_t carCount = ids.size();

    TrackLevelGlobalEvent::win = TrackLevelGlobalEvent::fail = false;
    TrackLevelGlobalEvent::isReplayPressed = false;

    StartLanding* start = level->startLanding.Get();
    // With no start landing this is an empty reference, and the landing height then comes from the
    // first character pose.
    landingCollider_ = start ? start->mainCollider : eng::Ref<eng::Collider>{};
    ReadSpawnPoses(*level, static_cast<int>(carCount));

    if (level->directionLight) eng::RenderSettings::Current().sun = level->directionLight;
    SetUpOcean(*level);

    allCheckPoints.clear();
    int order = 0;
    for (CarVolumeCheckPoint* checkPoint : level->GetCheckPoints()) {
        // Numbers follow the order GetCheckPoints returns, starting at 0. OnCheckPointActivated
        // compares them to keep the player's checkpoint from moving backwards.
        checkPoint->order = order++;
        // The handler holds a Ref instead of a bare this, so a checkpoint that fires after the
        // manager is gone finds null and does nothing.
        eng::Ref<TrackGamePlay> self(this);
        checkPoint->OnActivated = [self](CarVolumeCheckPoint& c, KVD_CarController& car) {
            if (auto* gp = self.Get()) gp->OnCheckPointActivated(c, car);
        };
        allCheckPoints.push_back(checkPoint);
    }

    landingHeight = characterPoses.empty() ? 0.f : characterPoses.front().position.y;
    if (auto* ground = landingCollider_.Get()) {
        eng::RaycastHit hit;
        // The ray starts 10 above the collider's origin and reaches 100 down. With the origin at y
        // = 5 it covers y = 15 to y = -85. It tests this collider alone, so props standing on the
        // platform do not change the height.
        const eng::Vector3 from = ground->transform().position() + eng::Vector3(0, 10, 0);
        if (ground->Raycast(eng::Ray(from, eng::Vector3(0, -1, 0)), hit, 100)) landingHeight = hit.point.y;
    }

    // Shadows sit on the track's faces, not pushed off them.
    if (auto* sun = level->directionLight.Get()) sun->shadowNormalBias = 0;

    // Each load plays the next clip.
    FadeInMusic();
    if (auto* music = sfxMusic.Get())
        if (music->audioSource.Get()) {
            // The clip index is read before it is incremented, so the stored value is the clip for
            // the next load. Without a record, clip 0 plays and nothing is counted.
            const int clip = UserData::current ? UserData::current->tempData.musicTrackIndex : 0;
            music->Play(clip);
            if (UserData::current) SaturatingIncrement(UserData::current->tempData.musicTrackIndex);
        }

    if (auto* hud = DrivingHud()) hud->Hide();
    if (auto* hud = WalkingHud()) hud->Hide();
    if (auto* ui = scrUIController.Get()) ui->Hide();
    if (auto* bar = currencyBar.Get()) bar->SetActive(false);
    // Both rigs are switched off here, so they do not compete with the intro for the camera.
    CameraHandleManager::SetRigOn(kvdCamera.Get(), false);
    CameraHandleManager::SetRigOn(tpsCamera.Get(), false);

    // Shuffling the names in place is what varies the dances: PlayDances gives character k the
    // name at position k, so two characters share a dance only if the list repeats a name.
    ListExtension::Shuffle(danceAnimationStateNames);
    characters.clear();
    for (size_t k = 0; k < characterPoses.size() && k < 4; ++k) {
        SpawnPose at = characterPoses[k];
        // The layout's height is replaced by the measured one, so the characters stand on the
        // platform's surface even when the layout object sits above or below it.
        at.position.y = landingHeight;
        auto* c = content ? content->SpawnCharacter(static_cast<int>(k), at) : nullptr;
        if (!c) continue;
        characters.push_back(c);
    }
    PlayDances();

    // Both lists get one entry per car pose before spawning starts. A car that fails to spawn
    // leaves its entry empty, so slot number, car->index and list position stay the same.
    // SetCarAICheckpoint and the lateral offsets depend on that.
    carAICheckpointDict.assign(carPoses.size(), {});
    carControllers.assign(carPoses.size(), {});
    for (size_t slot = 0; slot < carPoses.size(); ++slot) {
        // ids[slot] stays in range because ReadSpawnPoses is asked for as many car poses as there
        // are ids.
        KVD_CarController* car = content ? content->SpawnCar(ids[slot], carPoses[slot]) : nullptr;
        if (!car) {
            LogWarning("TrackGamePlay: no car \"" + ids[slot] + "\", slot " + std::to_string(slot) + " stays empty");
            continue;
        }
        car->index = static_cast<int>(slot);
        car->trackGameplay = this;
        // The cars stand parked without control, since no car has been chosen at this point.
        car->canControl = false;
        if (IsTrackMode()) {
            // In Track mode the cars that spawn get both handlers, the later player's car
            // included, because the choice is made after loading.
            auto* handler = car->sceneObject().AddComponent<CarAIHandler>();
            handler->Init(*car, *carAIConfig);
            car->points = level->followPoints;
            car->sceneObject().AddComponent<CarSpinHandler>()->Init(*car);
        } else {
            car->points = level->followPoints;
        }
        carControllers[slot] = car;
        // The volume stays where the car is parked: riding on the car it would meet every trigger
        // the car passes, the chase camera's among them.
        if (auto* prefab = volumeEnterCarPrefab.Get()) {
            const eng::Transform& at = car->transform();
            eng::SceneObject* volume = eng::Instantiate(*prefab, at.position(), at.rotation());
            volume->SetActive(true);
            if (auto* enter = volume->GetComponent<CharacterVolumeEnterCar>()) {
                // Ties the parked volume to its car, as the volume is a separate object and has no
                // link through the hierarchy.
                enter->carInteractable = GameUtility::GetCarInteractable(*car);
                // The volume has neither the car nor the level as parent, so ClearLevel needs this
                // list to destroy it.
                enterCarVolumes.emplace_back(enter);
            }
        }
        // A scene that names no material keeps the car template's own.
        const eng::PhysicMaterialRef& material =
            gameMode == BrontixMode::Ramp ? rampModeVehicleMaterial : trackModeVehicleMaterial;
        if (auto* keeper = car->GetComponent<CarVisualKeeper>(); keeper && material) keeper->SetColliderMaterial(material);
        if (gameMode == BrontixMode::Ramp) car->stabilitySpeed = 0;
    }
    // Has to follow the spawn loop and come before a car moves, since it reads the cars' positions
    // at the start.
    CalculateLateralOffsets();
    if (content) content->OnLevelLoaded(*level);

    // The fly-through ends facing the first character; the screen starts black and clears.
    LevelIntro* intro = start ? start->levelIntro.Get() : nullptr;
    // The final pose looks at character 0, so the fly-through is left out when no character was
    // spawned.
    if (intro && !characters.empty()) {
        eng::Vector3 position;
        eng::Quaternion rotation;
        GetCameraTransformationSelectCharacter(0, position, rotation);
        if (auto* layout = start->spawnPositions.Get()) intro->FixZoomPosition(layout->transform());
        if (!intro->target)
            if (auto* camera = eng::Camera::main()) intro->target = &camera->transform();
        intro->sceneObject().SetActive(true);
        // Set before Play, so that a completion reported during that call is not overwritten
        // afterwards.
        introRunning_ = true;
        eng::Ref<TrackGamePlay> self(this);
        intro->Play(position, rotation, [self] {
            if (auto* gp = self.Get()) gp->OnIntroComplete();
        });
        if (auto* fade = intro->transitionUI.Get()) {
            fade->SetDurations(0, 0.6f, 0.2f);
            fade->PlayFade();
        }
    }

    // A level without common data grants no resets.
    resetRemainingCount = trackCommonData ? trackCommonData->resetCount : 0;
    if (auto* hud = playUIController.Get()) hud->SetResetRemainingCount(resetRemainingCount);

    AppEventTracker::PushEvent_Level(ReportedLevel(), 0, true, false, gameMode);
    if (auto* record = UserData::current.get()) {
        SaturatingIncrement(record->tempData.startLevelCount);
        // The seventh start of a player's first day (the record counts days from 1).
        if (record->tempData.startLevelCount == 7 && record->dayActive <= 1)
            AppEventTracker::PushEventML("fs_start_level_7_d0");
    }
    // Comes after the cars are placed, because the number of names and flags is taken from the car
    // slots.
    InitAllFlag();
    if (auto* hud = trackPlayUIController.Get()) hud->SetRaceProgressVisible(false);

    phase = Phase::Choosing;
    Log(std::string(ModeName(gameMode)) + " level " + std::to_string(LevelNumber()) + " loaded: " +
        std::to_string(level->followPoints.size()) + " follow points, " + std::to_string(characters.size()) +
        " characters");
}

void TrackGamePlay::Update() {
    const float dt = static_cast<float>(eng::Time::deltaTime());
    // The level time runs in every phase, choosing and walking included.
    levelTime += dt;
    switch (phase) {
    case Phase::Choosing: UpdateChoosing(); break;
    case Phase::Walking: break;
    case Phase::Driving: UpdateDriving(); break;
    case Phase::Done: break;
    }
}

// A slot outside the list gives the origin instead of failing, so a caller cannot tell it from a
// car placed at the origin.
eng::Vector3 TrackGamePlay::GetCarPosition(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(carPoses.size())) return eng::Vector3(0.f);
    return carPoses[size_t(slot)].position;
}

// The fallback for a slot outside the list is the identity rotation, written with the scalar part
// first.
eng::Quaternion TrackGamePlay::GetCarRotation(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(carPoses.size())) return eng::Quaternion(1.f, 0.f, 0.f, 0.f);
    return carPoses[size_t(slot)].rotation;
}

void TrackGamePlay::ReadSpawnPoses(const TrackLevel& level, int carCount) {
    characterPoses.clear();
    carPoses.clear();
    const StartLanding* start = level.startLanding.Get();
    const SpawnPosition* layout = start ? start->spawnPositions.Get() : nullptr;
    if (!layout) {
        // A level without a layout keeps the poses its content placed.
        characterPoses = level.characterSpots;
        carPoses = level.carSlots;
        // Cuts the list to the cars requested without adding slots: 6 placed slots and 4 ids give
        // 4 cars, 3 slots and 4 ids give 3. A negative count is treated as 0.
        carPoses.resize(std::min(carPoses.size(), static_cast<size_t>(std::max(carCount, 0))));
        return;
    }
    std::vector<eng::Vector3> characterPositions, carPositions;
    std::vector<eng::Quaternion> characterRotations, carRotations;
    // The layout works from its own transform, so the level instance must already stand at its
    // final place.
    layout->GetPoint(characterPositions, characterRotations, carPositions, carRotations, carCount);
    for (size_t k = 0; k < characterPositions.size(); ++k) characterPoses.push_back({characterPositions[k], characterRotations[k]});
    for (size_t i = 0; i < carPositions.size(); ++i) carPoses.push_back({carPositions[i], carRotations[i]});
}

void TrackGamePlay::CalculateLateralOffsets() {
    // One entry per slot, so a car never reads its neighbour's lane; 0 where no lane can be found.
    // The lane is the car's offset across the path at its start, the line the rivals hold from there.
    lateralOffsets.assign(carControllers.size(), 0.f);
    auto* level = trackLevelInstance.Get();
    if (!level || level->followPoints.empty()) return;
    // The inverse rotation turns the distance from the first path point into that point's own
    // axes, where x runs across the path. With an unrotated point at (10, 0, 0), a car at (13, 0,
    // 5) gets offset 3; the 5 along the path is dropped.
    const FollowPoint& p = level->followPoints.front();
    for (size_t slot = 0; slot < carControllers.size(); ++slot)
        if (auto* car = carControllers[slot].Get())
            lateralOffsets[slot] = (eng::Quat::Inverse(p.rotation) * (car->transform().position() - p.position)).x;
}

void TrackGamePlay::GetCameraTransformationSelectCharacter(int k, eng::Vector3& position,
                                                           eng::Quaternion& rotation) const {
    const eng::Quaternion q = k >= 0 && k < static_cast<int>(characterPoses.size()) ? characterPoses[size_t(k)].rotation
                                                                                   : eng::Quat::identity;
    const eng::Vector3 f = q * eng::Vec3::forward, r = q * eng::Vec3::right;
    // Looks back at the character's face and tilts 20 degrees about its right axis. With forward
    // (0, 0, 1) and right (1, 0, 0) the view direction is about (0, -0.34, -0.94), so the camera
    // looks slightly down.
    rotation = eng::Quat::AngleAxis(-20, r) * eng::Quat::LookRotation(-f);
    // The character's chest ("c" where the model marks it) seen from 2 m away.
    eng::Vector3 chest(0.f);
    if (k >= 0 && k < static_cast<int>(characters.size()))
        if (auto* c = characters[size_t(k)].Get()) {
            const eng::Transform* mark = c->transform().Find("c");
            chest = mark ? mark->position() : c->transform().position() + eng::Vector3(0, 1.2f, 0);
        }
    // Stepping back 2 along that view puts the camera about 0.68 above the chest and 1.88 in front
    // of it. With no character at k the chest stays at the origin, and a pose is still returned.
    position = chest - 2.f * (rotation * eng::Vec3::forward);
}

void TrackGamePlay::InitAllFlag() {
    for (auto& flag : flags)
        if (auto* f = flag.Get()) f->Reset();
    // Counts the slots, empty ones included, so names and flags can be looked up by slot number.
    // Both lists stay empty when the flags asset is not found.
    const int count = static_cast<int>(carControllers.size());
    playerNames.clear();
    flagSprites.clear();
    if (auto* data = eng::Resources::Load<FlagsData>("FlagsData")) {
        playerNames = data->GetNamePlayersRandom(count);
        flagSprites = data->GetFlagsRandom(count);
    }
}

void TrackGamePlay::OnCheckPointActivated(CarVolumeCheckPoint& checkPoint, KVD_CarController& car) {
    // Rivals share these triggers, so cars other than the player's are dropped here. Entering the
    // current checkpoint again must not repeat the notification.
    if (&car != currentCarController.Get() || &checkPoint == currentCheckPoint.Get()) return;
    // With checkpoint 3 held, entering 1 changes nothing, while entering 5 is accepted even if 4
    // was missed. The first checkpoint reached is taken whatever its number.
    if (auto* current = currentCheckPoint.Get(); current && checkPoint.order < current->order) return;
    currentCheckPoint = &checkPoint;
    if (auto* hud = playUIController.Get()) hud->ShowCheckPointNotification();
}

// On false the place is left untouched, so callers must test the result before using it. On true
// the collider in it can still be null.
bool TrackGamePlay::GetCurrentCheckPoint(CarCheckPointPlace& place) const {
    auto* checkPoint = currentCheckPoint.Get();
    if (!checkPoint) return false;
    place.position = checkPoint->transform().position();
    place.rotation = checkPoint->transform().rotation();
    place.raycastCollider = checkPoint->raycastCollider.Get();
    return true;
}

void TrackGamePlay::SetCarAICheckpoint(KVD_CarController& car, eng::Behaviour* checkPoint) {
    if (car.index < 0 || car.index >= static_cast<int>(carAICheckpointDict.size())) return;
    // The cast gives null for a null argument or another kind of behaviour, which clears the car's
    // entry. Unlike the player's checkpoint, the order is not compared here.
    carAICheckpointDict[size_t(car.index)] = dynamic_cast<CarVolumeCheckPoint*>(checkPoint);
}

void TrackGamePlay::OnIntroComplete() {
    // Cleared before the phase test, so the flag also drops when a choice has already been made.
    introRunning_ = false;
    // A choice made during the fly-through (keys, the automated player) stands.
    if (phase != Phase::Choosing) return;
    StartSelectingCharacter();
}

void TrackGamePlay::FadeInMusic() {
    auto* music = sfxMusic.Get();
    auto* source = music ? music->audioSource.Get() : nullptr;
    if (!source) return;
    // The source starts silent and rises over 5 seconds to the volume saved in Awake; its current
    // volume cannot serve as the target, as it is 0 from here on.
    source->volume = 0;
    eng::Tween::To([source] { return source->volume; }, [source](float v) { source->volume = v; }, musicVolume, 5)
        .SetTarget(*source);
}

void TrackGamePlay::PlayDances() {
    // Stops at the shorter list, so with fewer names than characters the last ones are given no
    // dance. A character without a config or an animator is skipped.
    for (size_t k = 0; k < characters.size() && k < danceAnimationStateNames.size(); ++k)
        if (auto* c = characters[k].Get())
            if (auto* config = c->GetComponent<TPSConfig>())
                if (auto* animator = config->animator.Get()) animator->Play(danceAnimationStateNames[k]);
}

void TrackGamePlay::ClearLevel() {
    // Runs first, while the level and its template are still there for it to work on, and raises
    // the reset event for listeners that are about to be destroyed.
    ResetTrack();
    // The ocean leaves the reset event after ResetTrack has raised it but before the level is
    // destroyed, so the event keeps no handler into a dead level.
    if (auto* level = trackLevelInstance.Get())
        if (auto* ocean = level->GetOceanCollision()) ocean->UnsubscribeTrackReset();
    for (auto& c : characters)
        if (auto* o = c.Get()) eng::DestroyImmediate(o);
    characters.clear();
    character = {};
    // The ragdoll is an object of its own, so destroying the characters does not remove it.
    if (auto* ragdoll = currentRagdoll.Get()) eng::DestroyImmediate(&ragdoll->sceneObject());
    currentRagdoll = {};
    for (auto& car : carControllers)
        if (auto* c = car.Get()) eng::DestroyImmediate(&c->sceneObject());
    carControllers.clear();
    currentCarController = {};
    for (auto& v : enterCarVolumes)
        if (auto* volume = v.Get()) eng::DestroyImmediate(&volume->sceneObject());
    enterCarVolumes.clear();
    if (auto* level = trackLevelInstance.Get()) eng::DestroyImmediate(&level->sceneObject());
    // ResetTrack has already cleaned the capture once, but characters, cars and the level were
    // destroyed after that, so it is cleaned again.
    if (auto* capture = CameraDepthCapture::Current()) capture->CleanDeadObjects();
    // Comes after the teardown, which still needs the references held by the run.
    ResetRun();
    phase = Phase::Done;
}

// Assigns the base part alone: a field added to TrackLevelRun is reset without a change here,
// while a field declared in TrackGamePlay itself keeps its value across loads.
void TrackGamePlay::ResetRun() { static_cast<TrackLevelRun&>(*this) = TrackLevelRun{}; }

void TrackGamePlay::ResetTrack() {
    // Moving and breakable props come back as the template has them.
    auto* level = trackLevelInstance.Get();
    auto* prefab = trackLevelPrefab.Get();
    if (level && prefab) {
        // Live props and template props are matched by position in the two lists, so the lists
        // must keep the same order. The loop stops at the shorter one.
        for (size_t i = 0; i < level->forceRespawnObjects.size() && i < prefab->forceRespawnObjects.size(); ++i) {
            if (auto* live = level->forceRespawnObjects[i].Get()) eng::DestroyImmediate(live);
            // Emptied right away, so the entry does not refer to the destroyed prop if the
            // template has nothing at this position.
            level->forceRespawnObjects[i] = {};
            const eng::SceneObject* original = prefab->forceRespawnObjects[i].Get();
            if (!original) continue;
            eng::SceneObject* copy = eng::Instantiate(*original, &level->transform());
            // The copy hangs under the level, so the template's local pose puts it back in place
            // wherever the level stands.
            copy->transform().SetLocalPosition(original->transform().localPosition());
            copy->transform().SetLocalRotation(original->transform().localRotation());
            copy->SetActive(true);
            level->forceRespawnObjects[i] = copy;
        }
        // Reads the win flag, so it has to stay above the line that clears it.
        if (gameMode != BrontixMode::Ramp && TrackLevelGlobalEvent::win)
            if (auto* platform = level->landingPlatform.Get()) platform->StopVFX();
    }
    // The flags are cleared before the event goes out, so listeners that read them already see a
    // fresh run.
    TrackLevelGlobalEvent::win = TrackLevelGlobalEvent::fail = false;
    TrackLevelGlobalEvent::NotifyEventReset();
    if (auto* capture = CameraDepthCapture::Current()) capture->CleanDeadObjects();
}

void TrackGamePlay::Replay() {
    // The fail effect is ended before the transition starts, so the loading screen does not run
    // under it.
    if (TrackLevelGlobalEvent::fail) ClearWastedEffect(true);
    eng::Ref<TrackGamePlay> self(this);
    // The level is swapped inside the transition's callback. The Ref covers the case that the
    // manager is destroyed before the callback runs.
    LoadingUIController::Instance()->PlayLoadingLevelTransition(
        [self] {
            if (auto* gp = self.Get()) {
                gp->ClearLevel();
                gp->LoadLevel();
            }
        },
        "replay", false);
}

void TrackGamePlay::BackToHome() {
    // Pausing leaves the clock at 0 and the tweens on real time, so this is undone before the
    // scene change begins.
    ClearWastedEffect(true);
    LoadingUIController::Instance()->PlayLoadingSceneTransition(SceneIndex::garageSceneIndex, "load_garage");
}

void TrackGamePlay::PauseGame() {
    // The car is tested first, because a character may still be referenced while the player
    // drives, and then the driving HUD is the one to hide.
    if (currentCarController) {
        if (auto* hud = DrivingHud()) hud->Hide();
    } else if (character) {
        if (auto* hud = WalkingHud()) hud->Hide();
    }
    if (auto* ui = playUIController.Get()) ui->Hide();
    if (auto* ui = pauseUIController.Get()) ui->Show();
    eng::Time::SetTimeScale(0);
    // With the time scale at 0 tweens would stand still; ignoring it lets the pause menu animate.
    eng::Tween::SetGlobalIgnoreTimeScale(true);
    // Tells OnDestroy that the clock and tweens must be restored if the scene is left while
    // paused.
    pausedTweens_ = true;
    // Turns off the effect group alone; the other audio groups are not touched here.
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, false);
}

void TrackGamePlay::Continue() {
    if (auto* ui = pauseUIController.Get()) ui->Hide();
    if (auto* ui = playUIController.Get()) ui->Show();
    // The same test as in PauseGame, so the HUD that was hidden there is the one shown again.
    if (currentCarController) {
        if (auto* hud = DrivingHud()) hud->Show();
    } else if (character) {
        if (auto* hud = WalkingHud()) hud->Show();
    }
    // The clock, the tween setting, the flag and the effect sounds are restored together; a
    // setting added to PauseGame needs its counterpart here.
    eng::Time::SetTimeScale(1);
    eng::Tween::SetGlobalIgnoreTimeScale(false);
    pausedTweens_ = false;
    AudioMaster::GetInstance().SetEnabled(AudioGroup::Effect, true);
}

// Hidden HUDs are inactive, and a hidden one is the one Continue has to show again.
KVDUIController* TrackGamePlay::DrivingHud() const {
    // The scene's own reference wins; otherwise the lookup searches inactive objects too. Without
    // a running engine the result is null, so callers test it.
    if (auto* hud = kvdHud.Get()) return hud;
    return eng::Runtime::CurrentOrNull() ? eng::FindFirstObjectOfType<KVDUIController>(true) : nullptr;
}

// Has no stored reference to try first, so each call searches the scene, inactive objects
// included.
TPSUIController* TrackGamePlay::WalkingHud() const {
    return eng::Runtime::CurrentOrNull() ? eng::FindFirstObjectOfType<TPSUIController>(true) : nullptr;
}

// Hands the HUD out through its interface, with the same lookup and the same possible null as
// DrivingHud.
IDrivingHud* TrackGamePlay::kvdUIController() const { return DrivingHud(); }

// Null for a level without a start landing, and after its collider is gone.
eng::Collider* TrackGamePlay::landingCollider() const { return landingCollider_.Get(); }
