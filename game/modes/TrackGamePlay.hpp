#pragma once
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
#include "game/vehicle/CarLinks.hpp"

namespace eng {
class SceneObject;
}
class KVD_CarController;
class BaseUIController;
class RagdollController;
class CarInteractor;
class TPSCamera;
class TPSConfig;
class TPSController;
class TPSUIController;

// What the track scene's content provides: the levels, the cars, the characters and the driving rig.
class ITrackContent {
public:
    virtual ~ITrackContent() = default;
    virtual int LevelCount(BrontixMode mode) const = 0;
    // Builds level `index` (already wrapped into the list) of the mode in the active scene.
    virtual TrackLevel* BuildLevel(BrontixMode mode, int index) = 0;
    // A placed, drivable copy of the car template `id`; null when there is no such template.
    virtual KVD_CarController* SpawnCar(const std::string& id, const SpawnPose& at) = 0;
    // Character `i` of the four, waiting (dancing) at the spot.
    virtual eng::SceneObject* SpawnCharacter(int i, const SpawnPose& at) = 0;
    // The chase camera and the driving HUD for the player's car.
    virtual void StartDriving(KVD_CarController& car) = 0;
    // The character camera and the walking HUD, built at the first choice; null where there are none.
    virtual TPSCamera* BuildCharacterCamera() { return nullptr; }
    virtual TPSUIController* BuildWalkingHud() { return nullptr; }
};

// The Track and Ramp manager: loads the level, places cars and characters, takes the chosen
// character to a car and into it, starts the rivals, and ends the run on the win or the loss.
class TrackGamePlay : public eng::Behaviour, public ITrackGamePlayQueries {
public:
    enum class Phase { Choosing, Walking, Driving, Done };

    static inline int trackLevelIndex = 0;  // counted from 0; wraps into the mode's list
    static inline BrontixMode gameMode = BrontixMode::Track;
    static inline bool autoplay = false;    // the automated player: first character, full gas along the path
    static inline bool finished = false;    // the last run reached its finish
    static inline ITrackContent* content = nullptr;
    static inline std::vector<std::string> selectedCarIds = {"car_10", "car_9", "car_11", "car_12", "car_13", "car_14"};

    Phase phase = Phase::Choosing;
    eng::Ref<TrackLevel> level;
    std::vector<eng::Ref<KVD_CarController>> cars;  // by slot; empty where no car was placed
    std::vector<eng::Ref<eng::SceneObject>> characters;
    eng::Ref<eng::SceneObject> character;            // the chosen one
    eng::Ref<KVD_CarController> playerCar;
    std::vector<float> lateralOffsets;               // one per slot
    float walkSpeed = 3.5f;                          // m/s on the way to the door
    float levelTime = 0;

    static int WrapIndex(int index, int count) { return count <= 0 ? 0 : ((index % count) + count) % count; }
    int LevelNumber() const { return trackLevelIndex + 1; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Where an unfinished run left the player, for whoever reads the log.
    void OnApplicationQuit() override;

    // Scene start, level load, clear, reset, replay and home (TrackGamePlay.cpp).
    void LoadLevel();

    // Character choice, taking a car and driving (TrackGamePlayDriving.cpp).
    eng::Ref<TPSController> currentTPSController;
    eng::Ref<CarInteractor> currentInteractor;
    eng::Ref<TPSUIController> tpsUIController;
    eng::PhysicMaterialRef trackModeCharacterMuscleMaterial, rampModeCharacterMuscleMaterial;
    void StartSelectingCharacter();
    void ChooseCharacter(int index);
    eng::Routine SetupRagdoll(eng::Ref<TPSConfig> config);
    void OnGetNitroCompleted();
    void OnInteractorEnterCar(CarInteractor* interactor, KVD_CarController* car);
    void OnInteractorExitCar(CarInteractor* interactor, KVD_CarController* car);
    void StartAICar();
    eng::Routine ActiveDelay(eng::Ref<BaseUIController> ui, float delay, bool show);
    bool IsFirstCharacter() const { return characters.size() == 4; }
    // The fall rules of the mode on a character's ragdoll: Track kills on the first hard contact,
    // Ramp lets it tumble and ends it once it lies still.
    static void ApplyModeFallRules(RagdollController& ragdoll, BrontixMode mode, const eng::PhysicMaterialRef& track,
                                   const eng::PhysicMaterialRef& ramp);

    // ITrackGamePlayQueries
    bool IsTrackMode() const override { return gameMode == BrontixMode::Track; }
    eng::Vector3 GetCarPosition(int slot) const override;
    eng::Quaternion GetCarRotation(int slot) const override;
    const std::vector<float>& latteralOffetAIList() const override { return lateralOffsets; }

private:
    void OnWin();
    void OnLose();
    void UpdateChoosing();
    void UpdateWalking();
    void UpdateDriving();
    void AutoplayWalk();
    bool rivalsStarted_ = false;
    eng::EventToken winToken_ = 0, loseToken_ = 0;
    bool subscribed_ = false;
};
