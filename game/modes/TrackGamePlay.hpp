#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "game/foundation/config/BrontixMode.hpp"
#include "game/modes/TrackLevel.hpp"
#include "game/modes/TrackLevelRun.hpp"
#include "game/vehicle/CarLinks.hpp"

namespace eng {
class Camera;
class Collider;
class SceneObject;
class Sprite;
}  // namespace eng
class BaseUIController;
class CarAIConfig;
class KVDCamera;
class SCRUIController;
class TrackPauseUIController;
class TrackPlayUIController;
class UITutorialController;
class KVD_CarController;
class CarInteractor;
class CharacterVolumeEnterCar;
class KVDUIController;
class RagdollController;
class TPSCamera;
class TPSConfig;
class TPSController;
class TPSUIController;
class CarVolumeCheckPoint;
class Flag;
class SFXClipVariant;
class TrackCommonData;
class TrackDataManager;
class TrackCompleteUIController;
class TrackFailUIController;
class TrackTransitionUIController;
class TrackWastedUIController;
class WaitingRewardController;
namespace eng {
class AudioSource;
}

// The result screen's currency bar: it shows the cash before a reward and counts up as the coins
// arrive.
class ICurrencyPanel {
public:
    virtual ~ICurrencyPanel() = default;
    virtual void Prepair(int cash) = 0;
    virtual void Emit(int cash) = 0;
    virtual void EmitDiamond(int diamonds) = 0;
    virtual void UpdateData() = 0;
};

// What the track scene's content provides: the cars, the characters and the driving rig. The levels
// themselves are templates in TrackDataManager's lists.
class ITrackContent {
public:
    virtual ~ITrackContent() = default;
    // A placed, drivable copy of the car template `id`; null when there is no such template.
    virtual KVD_CarController* SpawnCar(const std::string& id, const SpawnPose& at) = 0;
    // Character `i` of the four, waiting (dancing) at the spot.
    virtual eng::SceneObject* SpawnCharacter(int i, const SpawnPose& at) = 0;
    // The chase camera and the driving HUD for the player's car.
    virtual void StartDriving(KVD_CarController& car) = 0;
    // The level instance is in the scene with its cars and characters (the scene camera can look at it).
    virtual void OnLevelLoaded(TrackLevel& /*level*/) {}
    // The character camera and the walking HUD, built at the first choice; null where there are none.
    virtual TPSCamera* BuildCharacterCamera() { return nullptr; }
    virtual TPSUIController* BuildWalkingHud() { return nullptr; }
};

// The Track and Ramp manager: loads the level, places cars and characters, takes the chosen
// character to a car and into it, starts the rivals, and ends the run on the win or the loss.
// The level run state is a base so a load can start it afresh in one assignment.
class TrackGamePlay : public eng::Behaviour, public ITrackGamePlayQueries, public TrackLevelRun {
public:

    // ---- Scene start, level load, clear, reset, replay and home (TrackGamePlay.cpp) ----
    // The front end hands these over; they survive scene loads.
    static inline BrontixMode gameMode = BrontixMode::Track;
    static inline int trackLevelIndex = 0;  // counted from 0; wraps into TrackDataManager's trackLevels
    static inline int rampLevelIndex = 0;   // likewise into rampLevels
    static inline int freeLevelIndex = 0;
    static inline int raceLevelIndex = 0;
    static inline std::vector<std::string> danceAnimationStateNames = {
        "YmcaDance", "Victory", "SnakeHipHopDance", "ChickenDance", "Happy", "Excited", "Clapping", "Cheering"};
    static inline ITrackContent* content = nullptr;
    // The cars when no player record is loaded (a level started straight from the command line).
    static inline std::vector<std::string> selectedCarIds = {"car_10", "car_9", "car_11", "car_12", "car_13", "car_14"};

    // Scene references.
    TrackDataManager* trackManager = nullptr;  // the "TrackDataManager" asset when left unset
    const CarAIConfig* carAIConfig = nullptr;  // the "CarAIConfig" asset when left unset
    eng::PhysicMaterialRef trackModeVehicleMaterial, rampModeVehicleMaterial;
    eng::Ref<KVDUIController> kvdHud;          // found in the scene when left unset
    eng::Ref<TrackPlayUIController> playUIController;
    eng::Ref<TrackPauseUIController> pauseUIController;
    eng::Ref<SCRUIController> scrUIController;  // the character carousel
    eng::Ref<UITutorialController> tutorialController;
    eng::Ref<KVDCamera> kvdCamera;
    eng::Ref<TPSCamera> tpsCamera;
    eng::Ref<eng::Camera> camera;  // the main camera when left unset
    std::shared_ptr<eng::Material> oceanSkyboxMaterial;  // the sky over the sea where a level brings none
    // The rigs' distance, side offset and height as the scene set them, put back at every selection.
    eng::Vector3 kvdCameraPosition{0.f}, tpsCameraPosition{0.f};
    // The in-play HUD found in the scene at start; it shows the race progress.
    eng::Ref<TrackPlayUIController> trackPlayUIController;
    std::vector<eng::Ref<Flag>> flags;  // one per car slot
    eng::Ref<eng::SceneObject> volumeEnterCarPrefab;  // the enter-car volume placed at each parked car
    eng::Ref<SFXClipVariant> sfxMusic;
    eng::Ref<eng::AudioSource> sfxWin, sfxWasted;
    eng::Ref<TrackCompleteUIController> trackCompleteUIController;
    eng::Ref<TrackFailUIController> trackFailUIController;
    eng::Ref<TrackWastedUIController> trackWastedUIController;
    eng::Ref<WaitingRewardController> waitingRewardController;
    eng::Ref<TrackTransitionUIController> transitionUIController;  // the level's own fade when left unset
    eng::Ref<eng::SceneObject> currencyBar;
    ICurrencyPanel* currencyPanel = nullptr;  // on the currency bar; owned by the scene
    float musicVolume = 1;              // the music source's volume at creation

    static int WrapIndex(int index, int count) { return count <= 0 ? 0 : ((index % count) + count) % count; }
    // The level number counted from 1 for the current mode.
    static int LevelNumber();
    // The level the analytics name: the mode's progress counter of the player record.
    static int ReportedLevel();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Where an unfinished run left the player, for whoever reads the log.
    void OnApplicationQuit() override;

    void LoadLevel();
    void ClearLevel();
    // The level run state back to a fresh attempt's (holds no objects: ClearLevel destroys them first).
    void ResetRun();
    void ResetTrack();
    // Sky, sea and fall-out planes for the level, and the sea handed the camera, light and effect.
    void SetUpOcean(TrackLevel& level);
    // Reloads the level behind the "replay" interstitial.
    void Replay();
    // Back to the garage scene behind the "load_garage" interstitial.
    void BackToHome();
    void CalculateLateralOffsets();
    // The camera's pose looking at character k from the front, a little from above.
    void GetCameraTransformationSelectCharacter(int characterIndex, eng::Vector3& position,
                                                eng::Quaternion& rotation) const;
    void InitAllFlag();
    // A checkpoint the player's car passed: the respawn point only moves forward.
    void OnCheckPointActivated(CarVolumeCheckPoint& checkPoint, KVD_CarController& car);
    // The HUD's pause: time stands still while the menus keep moving; Continue puts both back.
    void PauseGame();
    void Continue();

    // ---- Character choice, taking a car and driving (TrackGamePlayDriving.cpp) ----
    eng::Ref<TPSUIController> tpsUIController;
    eng::PhysicMaterialRef trackModeCharacterMuscleMaterial, rampModeCharacterMuscleMaterial;
    void StartSelectingCharacter();
    // The carousel moved: the camera glides to that character in 0.5 s.
    void ChangeSelectCharacter(int index);
    void ChooseCharacter(int index);
    eng::Routine SetupRagdoll(eng::Ref<TPSConfig> config);
    void OnGetNitroCompleted();
    void OnInteractorEnterCar(CarInteractor* interactor, KVD_CarController* car);
    void OnInteractorExitCar(CarInteractor* interactor, KVD_CarController* car);
    void StartAICar();
    eng::Routine ActiveDelay(eng::Ref<BaseUIController> ui, float delay, bool show);
    eng::Routine ActiveBackButtonDelay(bool flag, float delay);
    void SetAllFlag();
    void ShowAllFlag();
    bool IsFirstCharacter() const { return characters.size() == 4; }
    // Race progress of every car by slot (0 for an empty slot), and the slot of the car being driven.
    std::vector<float> GetAllCarsRaceProgress(int& playerCarIndex) const;
    static bool TutorialAvailable(int mode) { return mode == 1 || mode == 2; }
    // A new player's first character of a first level gets the hints.
    bool FirstSessionHint() const;
    // Now, or after `delay` seconds of game time.
    void Hide(BaseUIController* ui, float delay);
    void Show(BaseUIController* ui, float delay);
    // The fall rules of the mode on a character's ragdoll: Track kills on the first hard contact,
    // Ramp lets it tumble and ends it once it lies still.
    static void ApplyModeFallRules(RagdollController& ragdoll, BrontixMode mode, const eng::PhysicMaterialRef& track,
                                   const eng::PhysicMaterialRef& ramp);

    // ---- Screens: what their buttons lead to (TrackGamePlayScreens.cpp) ----
    void BindScreens();

    // ---- Win and loss (TrackGamePlayEnd.cpp) ----
    eng::Routine WinCoroutine();
    eng::Routine LoseCoroutine();
    // The result screen's x3 after a watched video: twice the cash once more.
    void X3RewardTrack();
    void X3RewardRamp();
    void ShowFinishUI(bool isAllreadyGetReward);
    void GetFreeRewards();
    // The Ramp wasted screen's retry and (after a watched skip video) continue.
    void RampRetry();
    void RampContinue();
    // Leaves the wasted state: sound stopped, effect off, time scale 1; with the music and effects back.
    void ClearWastedEffect(bool resetAudio);
    bool InWastedState() const { return wastedState_; }
    bool IsLastChance() const;
    // The cash the win of the current level pays, from the mode's counter as it now stands.
    static int CurrentRewardCash();
    // The Adjust token of a finish count; null for counts without a milestone.
    static const char* AdjustMilestoneToken(int finishLevelCount);

    // ---- Resets, second chances and the next level (TrackGamePlayChances.cpp) ----
    void TryToReset();
    void Respawn();
    eng::Routine WaitTouchToEnableCurrentCar();
    void NextChance();
    void ResetSelectableCar();
    void NextCharacter();
    void LoadNextLevel();
    // Replaces the level by the mode's next one.
    void NextLevelAction();
    // The slot's sideways offset from the path; 0 for a slot without one.
    float GetStartLatteralOffset(int slot) const;

    // ---- ITrackGamePlayQueries ----
    bool IsTrackMode() const override { return gameMode == BrontixMode::Track; }
    eng::Vector3 GetCarPosition(int slot) const override;
    eng::Quaternion GetCarRotation(int slot) const override;
    const std::vector<float>& latteralOffetAIList() const override { return lateralOffsets; }
    IDrivingHud* kvdUIController() const override;
    eng::Collider* landingCollider() const override;
    bool GetCurrentCheckPoint(CarCheckPointPlace& place) const override;
    void SetCarAICheckpoint(KVD_CarController& car, eng::Behaviour* checkPoint) override;

private:
    void OnWin();
    void OnLose();
    void UpdateChoosing();
    void UpdateDriving();
    KVDUIController* DrivingHud() const;
    TPSUIController* WalkingHud() const;
    // The level music rises from silence over 5 s.
    void FadeInMusic();
    // The dances of the characters waiting, in the list's current order.
    void PlayDances();
    TrackTransitionUIController* LevelFade() const;
    bool wastedState_ = false;
    void OnIntroComplete();
    // Four character poses and one per car from the level's start layout.
    void ReadSpawnPoses(const TrackLevel& level, int carCount);
    eng::EventToken winToken_ = 0, loseToken_ = 0;
    bool subscribed_ = false;
    bool pausedTweens_ = false;  // PauseGame turned tweens to real time; put back on every way out
};
