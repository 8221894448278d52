#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "game/modes/TrackLevel.hpp"

namespace eng {
class Collider;
class SceneObject;
class Sprite;
}  // namespace eng
class CarInteractor;
class CarVolumeCheckPoint;
class CharacterVolumeEnterCar;
class KVD_CarController;
class RagdollController;
class TPSController;
class TrackCommonData;

// What one attempt at a level holds: the placed level, its cars and characters, the player's way
// through it. A level load starts it afresh; nothing in it outlives the level.
struct TrackLevelRun {
    enum class Phase { Choosing, Walking, Driving, Done };

    Phase phase = Phase::Choosing;
    eng::Ref<TrackLevel> trackLevelInstance;
    eng::Ref<TrackLevel> trackLevelPrefab;
    eng::Ref<TrackCommonData> trackCommonData;
    int resetRemainingCount = 0;
    std::vector<eng::Ref<KVD_CarController>> carControllers;  // by slot; empty where no car was placed
    std::vector<eng::Ref<CharacterVolumeEnterCar>> enterCarVolumes;  // one per placed car, in slot order
    std::vector<eng::Ref<eng::SceneObject>> characters;
    eng::Ref<eng::SceneObject> character;            // the chosen one
    eng::Ref<KVD_CarController> currentCarController;
    eng::Ref<TPSController> currentTPSController;
    eng::Ref<CarInteractor> currentInteractor;
    eng::Ref<RagdollController> currentRagdoll;
    std::vector<SpawnPose> characterPoses, carPoses;  // from the level's spawn layout
    std::vector<float> lateralOffsets;               // one per slot
    std::vector<eng::Ref<CarVolumeCheckPoint>> allCheckPoints;  // in their order
    eng::Ref<CarVolumeCheckPoint> currentCheckPoint;            // the player's last accepted one
    std::vector<eng::Ref<CarVolumeCheckPoint>> carAICheckpointDict;  // by car slot: the last one crossed under AI
    std::vector<std::string> playerNames;            // one drawn name and flag per car slot
    std::vector<std::shared_ptr<eng::Sprite>> flagSprites;
    eng::Ref<eng::Collider> landingCollider_;
    bool firstLoad = true;
    bool rivalsStarted_ = false;
    bool introRunning_ = false;  // the fly-through owns the main camera until it ends
    float timeFromLastReplay = 0;  // real time since start-up when the current attempt began
    float landingHeight = 0;
    float levelTime = 0;
};
