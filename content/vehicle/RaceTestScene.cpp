#include "content/vehicle/RaceTestScene.hpp"

#include <algorithm>
#include <string>

#include "content/track/TrackBuilder.hpp"
#include "content/vehicle/DriveTestScene.hpp"
#include "content/vehicle/DrivingRig.hpp"
#include "content/vehicle/VehicleMeshes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVDCarFollowPath.hpp"
#include "game/vehicle/KVD_CarBuilder.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"

namespace content {
namespace {
using namespace eng;

Ref<RaceTestGamePlay> raceTest;

// About 3.3 km: straights, curves both ways, two jumps, two loops, a wall ride, checkpoints.
TrackDescription RaceTrack() {
    TrackDescription d;
    d.name = "RaceTest Track";
    using K = TrackPieceKind;
    d.pieces = {
        {.kind = K::Straight, .length = 300},
        {.kind = K::CurveLeft, .angle = 90, .radius = 80, .bank = 10},
        {.kind = K::Straight, .length = 200},
        {.kind = K::Jump, .length = 12, .gap = 14, .pitch = 12},
        {.kind = K::Landing, .length = 60, .checkpoint = true},
        {.kind = K::Straight, .length = 150},
        {.kind = K::Loop, .radius = 12},
        {.kind = K::Straight, .length = 200, .checkpoint = true},
        {.kind = K::CurveRight, .angle = 90, .radius = 80, .bank = 10},
        {.kind = K::Straight, .length = 300},
        {.kind = K::WallRide, .length = 80, .angle = 70},
        {.kind = K::Straight, .length = 200, .checkpoint = true},
        {.kind = K::CurveRight, .angle = 90, .radius = 80, .bank = 10},
        {.kind = K::Straight, .length = 250},
        {.kind = K::Jump, .length = 12, .gap = 14, .pitch = 12},
        {.kind = K::Landing, .length = 60, .checkpoint = true},
        {.kind = K::Straight, .length = 200},
        {.kind = K::CurveLeft, .angle = 90, .radius = 100, .bank = 10},
        {.kind = K::Straight, .length = 300},
        {.kind = K::Loop, .radius = 12},
        {.kind = K::Straight, .length = 200},
        {.kind = K::Finish, .length = 40},
    };
    return d;
}

int NearestPoint(const std::vector<FollowPoint>& points, Vector3 at) {
    int best = 0;
    float bestDistance = 1e30f;
    for (size_t i = 0; i < points.size(); ++i) {
        float d = Vec3::SqrMagnitude(points[i].position - at);
        if (d < bestDistance) bestDistance = d, best = int(i);
    }
    return best;
}

Collider* GroundBelow(Vector3 at, Vector3 up) {
    RaycastHit hit;
    if (Physics::Raycast(at + up * 2.f, -up, hit, 10.f, 1u << GameLayers::Track)) return hit.collider.Get();
    return nullptr;
}

void Build(Scene&) {
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>()->type = LightType::Directional;

    BuiltTrack track = BuildTrack(RaceTrack());
    Log("RaceTest track " + std::to_string(int(track.length)) + " m, " + std::to_string(track.followPoints.size()) +
        " follow points");

    auto* play = SceneObject::Create("RaceTest GamePlay")->AddComponent<RaceTestGamePlay>();
    raceTest = play;
    // One lane per rival, so two rivals put back at the same checkpoint never overlap.
    play->lanes = {0, -4, 4, -2, 2, 0};
    play->finishIndex = NearestPoint(track.followPoints, track.finish.position);
    float lowest = 1e9f;
    for (const FollowPoint& p : track.followPoints) lowest = std::min(lowest, p.position.y);
    play->fallOutY = lowest - 15.f;
    const Vector3 startUp = track.start.rotation * Vector3(0, 1, 0);
    const Vector3 startForward = track.start.rotation * Vector3(0, 0, 1);
    const Vector3 startRight = track.start.rotation * Vector3(1, 0, 0);
    play->landing = GroundBelow(track.start.position + startForward * 20.f, startUp);
    // Two columns, 8 m apart in depth, behind a 30 m run-up from the start of the track.
    for (int i = 0; i < 6; ++i) {
        Vector3 at = track.start.position + startForward * (30.f - 8.f * float(i / 2)) +
                     startRight * (i % 2 ? 3.f : -3.f) + startUp * 1.f;
        play->slots.push_back({at, track.start.rotation});
    }
    for (const TrackMarker& m : track.checkpoints) {
        const Vector3 up = m.rotation * Vector3(0, 1, 0);
        play->checkPoints.push_back({m.position + up * 1.f, m.rotation, GroundBelow(m.position, up)});
        play->checkPointIndex.push_back(NearestPoint(track.followPoints, m.position));
        // Tall enough that a car still settling from a landing passes through it.
        auto* volume = SceneObject::Create("Checkpoint Volume " + std::to_string(play->checkPoints.size()),
                                           &track.root->transform());
        volume->layer = GameLayers::Track;
        volume->transform().SetPositionAndRotation(m.position + up * 2.5f, m.rotation);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize({m.width + 4.f, 5.f, 2.f});
        box->SetIsTrigger(true);
        auto* checkPoint = volume->AddComponent<RaceTestCheckPoint>();
        checkPoint->number = int(play->checkPoints.size()) - 1;
        checkPoint->race = play;
    }

    // A follow volume past the start slots: a rival put back on its slot (no checkpoint yet) follows
    // the path again from there.
    {
        auto* volume = SceneObject::Create("Follow Volume", &track.root->transform());
        volume->layer = GameLayers::Track;
        volume->transform().SetPositionAndRotation(track.start.position + startForward * 36.f + startUp * 2.5f,
                                                   track.start.rotation);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize({track.start.width + 4.f, 5.f, 2.f});
        box->SetIsTrigger(true);
        auto* follow = volume->AddComponent<KVDCarFollowPath>();
        follow->maxLateralOffset = 4.5f;
        follow->ignorePlayer = true;
    }

    const CarAIConfig& config = CarAIConfig::Default();
    const char* templates[6] = {"car_9", "car_1", "car_3", "car_5", "car_7", "car_11"};
    for (int i = 0; i < 6; ++i) {
        SceneObject* source = Templates::Find(templates[i]);
        if (!source) source = Templates::Find("car_9");
        if (!source) {
            LogError("RaceTest: no car template");
            return;
        }
        SceneObject* o = Instantiate(*source, play->slots[size_t(i)].position, play->slots[size_t(i)].rotation);
        o->name = i == 0 ? "Player" : "Rival " + std::to_string(i);
        o->SetActive(true);
        auto* car = o->GetComponent<KVD_CarController>();
        if (!car) continue;
        KVD_CarBuilder::Build(*car, play->landing, startForward);
        car->index = i;
        car->points = track.followPoints;
        car->trackGameplay = play;
        play->cars.emplace_back(car);
        play->finishTimes.push_back(-1);
        if (i == 0) continue;
        auto* ai = o->AddComponent<CarAIHandler>();
        ai->Init(*car, config);
    }
    if (play->cars.empty()) return;
    KVD_CarController* player = play->cars[0].Get();
    play->player = player;
    // The player's car is taken at once; the rivals wait for its first gas.
    player->SetEnabled(true);
    player->PrepCarPhyics();
    player->EnableEngineControl();
    for (auto& c : play->cars) {
        auto* car = c.Get();
        car->isFollowingPath = true;
        // Lanes scaled by the rivals' lateral factor stay clear of the walls.
        car->maxLateralOffset = 4.5f;
        car->FindClosestPoint();
        car->isRespawnProgress = false;
    }
    KVD_Settings::Instance().controllerType = KVD_Settings::ControllerType::Mobile;
    auto* driver = SceneObject::Create("Keyboard Driver")->AddComponent<KeyboardCarDriver>();
    driver->car = player;
    driver->startPosition = play->slots[0].position;
    driver->startRotation = play->slots[0].rotation;
    driver->drive = false;
    play->playerDriver = driver;
    BuildChaseCamera(player);
    if (auto* cam = CameraHandleManager::camera.Get()) {
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
    }
    play->hud = BuildDrivingHud(player);
}
}  // namespace

Vector3 RaceTestGamePlay::GetCarPosition(int slot) const {
    if (slots.empty()) return Vector3(0.f);
    return slots[size_t(std::clamp(slot, 0, int(slots.size()) - 1))].position;
}

Quaternion RaceTestGamePlay::GetCarRotation(int slot) const {
    if (slots.empty()) return Quat::identity;
    return slots[size_t(std::clamp(slot, 0, int(slots.size()) - 1))].rotation;
}

bool RaceTestGamePlay::GetCurrentCheckPoint(CarCheckPointPlace& place) const {
    if (playerCheckPoint < 0 || playerCheckPoint >= int(checkPoints.size())) return false;
    place = checkPoints[size_t(playerCheckPoint)];
    return true;
}

void RaceTestGamePlay::StartRace() {
    if (raceStarted) return;
    raceStarted = true;
    Log("RaceTest: rivals start");
    for (size_t i = 1; i < cars.size(); ++i) {
        auto* car = cars[i].Get();
        if (!car) continue;
        car->SetEnabled(true);
        car->PrepCarPhyics();
        if (auto* ai = dynamic_cast<CarAIHandler*>(car->GetCarAIHandler())) {
            ai->SetPlayerCar(player.Get());
            ai->StartCar(Random::Range(0.5f, 1.f));
        }
    }
}

void RaceTestGamePlay::Update() {
    auto* p = player.Get();
    if (!p) return;
    if (!raceStarted && p->gasInput > 0) StartRace();
    if (!raceStarted) return;
    raceTime += Time::deltaTime();
    if (p->rigid && p->rigid->position().y < fallOutY)
        if (auto* driver = dynamic_cast<KeyboardCarDriver*>(playerDriver.Get())) {
            driver->PutBackOnRoad();
            p->isFollowingPath = true;
            p->FindClosestPoint();
        }
    for (size_t i = 1; i < cars.size(); ++i) {
        auto* car = cars[i].Get();
        if (!car) continue;
        if (car->rigid && car->rigid->position().y < fallOutY) car->RespawnAI();
        if (car->isRespawnProgress) {
            ++respawns;
            car->isRespawnProgress = false;
            Log(car->sceneObject().name + " respawned");
        }
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        auto* car = cars[i].Get();
        if (!car || finishTimes[i] >= 0) continue;
        if (car->progressIndex >= finishIndex) {
            finishTimes[i] = raceTime;
            Log(car->sceneObject().name + " finished in " + std::to_string(raceTime) + " s");
            // A rival stops past the line instead of driving off the end of the track.
            if (auto* ai = dynamic_cast<CarAIHandler*>(car->GetCarAIHandler()); ai && i > 0) {
                ai->ResetCar();
                car->handbrakeInput = 1;
            }
        }
    }
}

void RaceTestGamePlay::SetCarAICheckpoint(KVD_CarController& car, Behaviour* checkPoint) {
    if (auto* volume = dynamic_cast<RaceTestCheckPoint*>(checkPoint)) carAICheckpointDict[car.index] = volume->number;
}

void RaceTestCheckPoint::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Vehicle")) return;
    auto* body = other.attachedRigidbody();
    auto* car = body ? body->GetComponent<KVD_CarController>() : nullptr;
    auto* play = race.Get();
    if (!car || !play) return;
    if (car->isAI) car->AICrossCheckPoint(this);
    else if (car == play->player.Get()) play->playerCheckPoint = std::max(play->playerCheckPoint, number);
}

bool RaceFrame(RaceTestGamePlay& race) {
    // Through the HUD's pedals, as a player drives; past the line the handbrake holds the car.
    auto* hud = dynamic_cast<KVDUIController*>(race.hud.Get());
    const bool finished = !race.finishTimes.empty() && race.finishTimes[0] >= 0;
    if (hud) {
        hud->PressGas(!finished);
        hud->PressHandBrake(finished);
    } else if (auto* p = race.player.Get()) {
        p->gasInput = finished ? 0.f : 1.f;
        p->handbrakeInput = finished ? 1.f : 0.f;
    }
    bool running = false;
    for (float t : race.finishTimes) running = running || t < 0;
    return running;
}

void RegisterRaceTestScene() { SceneManager::RegisterNamed("RaceTest", Build); }

RaceTestGamePlay* RaceTest() { return raceTest.Get(); }

}  // namespace content
