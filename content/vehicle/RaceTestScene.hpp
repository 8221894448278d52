#pragma once
#include <map>
#include <vector>

#include "content/track/TrackBuilder.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/vehicle/CarLinks.hpp"

class KVD_CarController;
class CarAIHandler;
namespace eng {
class Collider;
}

namespace content {

// What the Track play mode will answer for the cars, in the RaceTest scene: start slots, the
// player's last checkpoint, the lanes, and the start of the rivals on the player's first gas.
class RaceTestGamePlay : public eng::Behaviour, public ITrackGamePlayQueries {
public:
    struct Slot {
        eng::Vector3 position{0.f};
        eng::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    };
    std::vector<Slot> slots;
    std::vector<CarCheckPointPlace> checkPoints;
    std::vector<int> checkPointIndex;  // the follow point of each checkpoint
    std::vector<float> lanes;
    eng::Collider* landing = nullptr;
    TrackMarker landingMarker;                  // where the landing collider is looked up
    std::vector<TrackMarker> checkPointMarkers;  // where each checkpoint's ground is looked up
    int finishIndex = 0;  // the follow point of the finish
    eng::Ref<KVD_CarController> player;
    std::vector<eng::Ref<KVD_CarController>> cars;  // slot order; the player's is first
    int playerCheckPoint = -1;
    bool raceStarted = false;
    float raceTime = 0;
    std::vector<float> finishTimes;  // per car, -1 until it finishes
    int respawns = 0;   // of the rivals
    int playerRespawns = 0;
    float playerStuckTimer = 0;
    float fallOutY = -1e9f;  // below this a car has left the track (a fall-out plane)
    eng::Ref<eng::Behaviour> hud;           // the driving HUD of the player's car

    bool IsTrackMode() const override { return true; }
    eng::Vector3 GetCarPosition(int slot) const override;
    eng::Quaternion GetCarRotation(int slot) const override;
    bool GetCurrentCheckPoint(CarCheckPointPlace& place) const override;
    eng::Collider* landingCollider() const override { return landing; }
    const std::vector<float>& latteralOffetAIList() const override { return lanes; }
    // The checkpoint volume each rival crossed last, by car slot.
    std::map<int, int> carAICheckpointDict;
    void SetCarAICheckpoint(KVD_CarController& car, eng::Behaviour* checkPoint) override;

    // Enables the rivals and starts them (gas 0.5..1 each).
    void StartRace();
    // The player's car, fallen off or stuck as long as a rival may be, back at the player's last
    // checkpoint (its start slot before the first), set down facing the road and following it.
    void PutPlayerBack();
    void Start() override;
    void Update() override;
};

// A checkpoint volume across the road: a rival reports it to its car, the player's car moves the
// player's checkpoint on (never back).
class RaceTestCheckPoint : public eng::Behaviour {
public:
    int number = 0;
    eng::Ref<RaceTestGamePlay> race;
    void OnTriggerEnter(eng::Collider& other) override;
};

// A headless race for tests and benchmarks: the player's car follows the path at full gas. One
// frame at 60 a second; false once every car has finished.
bool RaceFrame(RaceTestGamePlay& race);

void RegisterRaceTestScene();
// After a load of "RaceTest".
RaceTestGamePlay* RaceTest();

}  // namespace content
