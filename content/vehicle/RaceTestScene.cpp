#include "content/vehicle/RaceTestScene.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "content/track/TrackBuilder.hpp"
#include "content/track/TrackLevels.hpp"
#include "content/track/TrackTriggers.hpp"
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
#include "engine/spline/SplineComputer.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVDCarFollowPath.hpp"
#include "game/vehicle/KVD_CarBuilder.hpp"
#include "game/vehicle/KVDUIController.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"

namespace content {
namespace {
using namespace eng;

Ref<RaceTestGamePlay> raceTest;
float kLoopCap = 27, kWallRideCap = 30, kJumpCap = 0;  // m/s
float EnvF(const char* n, float d) { const char* e = std::getenv(n); return e ? float(std::atof(e)) : d; }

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
        // Room past the line for the cars to brake to a stop.
        {.kind = K::Straight, .length = 150},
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

// The track's colliders join the physics world only once the scene is up, so the grounds under
// the start and the checkpoints are looked up on the first frame.
TrackMarker MarkerAt(Vector3 position, Quaternion rotation) { return {position, rotation, 0.f, -1}; }

// After the long straights the cars come at 150 km/h and more: a band before each loop and wall
// ride brings them to a speed the piece holds them at (a loop of 12 m wants 90 km/h at its foot).
void PlaceStuntSlowdowns(const BuiltTrack& track, const TrackDescription& d) {
    constexpr float kBand = 15, kLead = 40;
    for (size_t i = 0; i < d.pieces.size() && i < track.pieces.size(); ++i) {
        const TrackPieceKind kind = d.pieces[i].kind;
        if (kind == TrackPieceKind::Jump && kJumpCap > 0 && i > 0) {
            auto* jp = track.pieces[i]->GetComponent<SplineComputer>();
            const float at = float(NearestPoint(track.followPoints, jp->Evaluate(0).position));
            PlaceSlowdown(track.root->transform(), MarkerAlong(track, at - EnvF("RT_JUMPLEAD", 12), d.pieces[i - 1].width), 10, kJumpCap);
        }
        if (kind != TrackPieceKind::Loop && kind != TrackPieceKind::WallRide) continue;
        auto* path = track.pieces[i]->GetComponent<SplineComputer>();
        if (!path || i == 0) continue;
        // One follow point a metre: the index of the piece's first point is its distance along.
        const float along = float(NearestPoint(track.followPoints, path->Evaluate(0).position));
        PlaceSlowdown(track.root->transform(), MarkerAlong(track, along - kLead, d.pieces[i - 1].width), kBand,
                      kind == TrackPieceKind::Loop ? kLoopCap : kWallRideCap);
    }
}

void Build(Scene&) {
    kLoopCap = EnvF("RT_LOOP", 27);
    kWallRideCap = EnvF("RT_WALL", 30);
    kJumpCap = EnvF("RT_JUMP", 0);
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>()->type = LightType::Directional;

    TrackDescription description = RaceTrack();
    for (auto& p : description.pieces) {
        if (p.kind == TrackPieceKind::WallRide) { p.angle = EnvF("RT_WALLANGLE", p.angle); p.length = EnvF("RT_WALLLEN", p.length); }
        if (p.kind == TrackPieceKind::Loop) { p.width = EnvF("RT_LOOPW", p.width); p.radius = EnvF("RT_LOOPR", p.radius); }
        if (p.kind == TrackPieceKind::Jump) { p.pitch = EnvF("RT_PITCH", p.pitch); }
        if (p.kind == TrackPieceKind::Landing) { p.width = EnvF("RT_LANDW", p.width); }
    }
    BuiltTrack track = BuildTrack(description);
    // Slow-downs into the curves and before the jumps, gravity round the loops, steering help on
    // the wall ride: what the Track levels place.
    auto flag = [](const char* n) { const char* e = std::getenv(n); return e && *e == '1'; };
    if (flag("RT_SLOW")) PlaceSlowdowns(track.root->transform(), description, track, BrontixMode::Track);
    if (flag("RT_VOL")) PlaceStuntVolumes(track.root->transform(), track, description, BrontixMode::Track);
    if (flag("RT_STUNT")) PlaceStuntSlowdowns(track, description);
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
    play->landingMarker = MarkerAt(track.start.position + startForward * 20.f, track.start.rotation);
    // Two columns, 8 m apart in depth, behind a 30 m run-up from the start of the track.
    for (int i = 0; i < 6; ++i) {
        Vector3 at = track.start.position + startForward * (30.f - 8.f * float(i / 2)) +
                     startRight * (i % 2 ? 3.f : -3.f) + startUp * 1.f;
        play->slots.push_back({at, track.start.rotation});
    }
    for (const TrackMarker& m : track.checkpoints) {
        const Vector3 up = m.rotation * Vector3(0, 1, 0);
        play->checkPoints.push_back({m.position + up * 1.f, m.rotation, nullptr});
        play->checkPointMarkers.push_back(m);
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

void RaceTestGamePlay::Start() {
    if (!landing) landing = GroundUnder(landingMarker);
    for (size_t i = 0; i < checkPoints.size() && i < checkPointMarkers.size(); ++i)
        if (!checkPoints[i].raycastCollider) checkPoints[i].raycastCollider = GroundUnder(checkPointMarkers[i]);
}

void RaceTestGamePlay::PutPlayerBack() {
    auto* p = player.Get();
    if (!p || !p->rigid) return;
    CarCheckPointPlace place;
    if (!GetCurrentCheckPoint(place)) place = {GetCarPosition(0), GetCarRotation(0), landing};
    Transform& t = p->transform();
    t.SetPositionAndRotation(place.position, place.rotation);
    KVD_CarBuilder::AlignCarRotation(p->FrontLeftWheelCollider.Get(), p->RearLeftWheelCollider.Get(), t,
                                     place.raycastCollider, place.rotation * Vector3(0, 0, 1), 100.f);
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    p->rigid->SetPosition(position);
    p->rigid->SetRotation(rotation);
    p->rigid->SetVelocity(Vector3(0.f));
    p->rigid->SetAngularVelocity(Vector3(0.f));
    p->speed = 0;
    p->ResetWheels();
    p->gravityTimeStep = KVD_CarController::standardGravityTimeStep;
    p->isFollowingPath = true;
    p->FindClosestPoint();
    playerStuckTimer = 0;
    ++playerRespawns;
    Log("Player put back");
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
    // The rivals' stuck rule, for the player's car too: a player who never gets on drags the
    // rivals back with it, as they respawn at its checkpoint.
    const CarAIConfig& config = CarAIConfig::Default();
    const bool finished = !finishTimes.empty() && finishTimes[0] >= 0;
    playerStuckTimer = finished || p->speed >= config.stuckSpeed ? 0.f : playerStuckTimer + Time::deltaTime();
    if ((p->rigid && p->rigid->position().y < fallOutY) || playerStuckTimer >= config.stuckTime) PutPlayerBack();
    for (size_t i = 1; i < cars.size(); ++i) {
        auto* car = cars[i].Get();
        if (!car) continue;
        if (finishTimes[i] < 0 && car->rigid && car->rigid->position().y < fallOutY) car->RespawnAI();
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
                car->brakeInput = 1;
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
        hud->PressBrake(finished);
        hud->PressHandBrake(finished);
    } else if (auto* p = race.player.Get()) {
        p->gasInput = finished ? 0.f : 1.f;
        p->brakeInput = p->handbrakeInput = finished ? 1.f : 0.f;
    }
    bool running = false;
    for (float t : race.finishTimes) running = running || t < 0;
    return running;
}

void RegisterRaceTestScene() { SceneManager::RegisterNamed("RaceTest", Build); }

RaceTestGamePlay* RaceTest() { return raceTest.Get(); }

}  // namespace content
