#include "content/vehicle/RaceTestScene.hpp"

#include <algorithm>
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
#include "game/modes/triggers/TriggerTargets.hpp"
#include "game/vehicle/CarAIConfig.hpp"
#include "game/vehicle/CarAIHandler.hpp"
#include "game/vehicle/KVDCarFollowPath.hpp"
#include "game/vehicle/LateralModifier.hpp"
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
        {.kind = K::Loop, .width = 10, .radius = 12},
        {.kind = K::Straight, .length = 200, .checkpoint = true},
        {.kind = K::CurveRight, .angle = 90, .radius = 80, .bank = 10},
        {.kind = K::Straight, .length = 300},
        {.kind = K::WallRide, .length = 100, .angle = 50},
        {.kind = K::Straight, .length = 200, .checkpoint = true},
        {.kind = K::CurveRight, .angle = 90, .radius = 80, .bank = 10},
        {.kind = K::Straight, .length = 250},
        {.kind = K::Jump, .length = 12, .gap = 14, .pitch = 12},
        {.kind = K::Landing, .length = 60, .checkpoint = true},
        {.kind = K::Straight, .length = 200},
        {.kind = K::CurveLeft, .angle = 90, .radius = 100, .bank = 10},
        {.kind = K::Straight, .length = 300},
        {.kind = K::Loop, .width = 10, .radius = 12},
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

// The pose of follow point `index` (clamped), as a marker of a road `width` wide.
TrackMarker PointMarker(const BuiltTrack& track, int index, float width) {
    if (track.followPoints.empty()) return track.start;
    const FollowPoint& p = track.followPoints[size_t(std::clamp(index, 0, int(track.followPoints.size()) - 1))];
    return {p.position, p.rotation, width, -1};
}

// A trigger box across the road at a marker, standing on it, 2 m deep unless told.
SceneObject* Gate(const std::string& name, const BuiltTrack& track, const TrackMarker& at, float depth = 2.f) {
    auto* volume = SceneObject::Create(name, &track.root->transform());
    volume->layer = GameLayers::Track;
    volume->transform().SetPositionAndRotation(at.position + at.rotation * Vector3(0, 2.5f, 0), at.rotation);
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetSize({std::max(at.width, 12.f) + 4.f, 5.f, depth});
    box->SetIsTrigger(true);
    return volume;
}

TrackMarker MarkerAt(Vector3 position, Quaternion rotation) { return {position, rotation, 0.f, -1}; }

// Past the long straights the cars come at 150 km/h and more. Just before each jump, loop and
// wall ride a band brings them to a speed the piece holds them at; further back a lane gate sends
// the rivals down the middle of the loops and the wall ride, where an outer lane runs off the edge
// (a lane changes by under a metre a second, so the gate stands well ahead).
void PlaceStuntHelpers(const BuiltTrack& track, const TrackDescription& d) {
    struct Helper {
        TrackPieceKind kind;
        int bandLead;  // metres before the piece (one follow point a metre)
        float bandDepth, cap;  // m, m/s
        bool lane;
    };
    constexpr Helper kHelpers[] = {
        {TrackPieceKind::Jump, 12, 10, 25, false},
        {TrackPieceKind::Loop, 20, 15, 27, true},
        {TrackPieceKind::WallRide, 40, 15, 30, true},
    };
    constexpr int kLaneLead = 120;
    constexpr float kLaneTime = 8;
    for (size_t i = 1; i < d.pieces.size() && i < track.pieces.size(); ++i) {
        auto* path = track.pieces[i]->GetComponent<SplineComputer>();
        if (!path) continue;
        for (const Helper& h : kHelpers) {
            if (d.pieces[i].kind != h.kind) continue;
            const int start = NearestPoint(track.followPoints, path->Evaluate(0).position);
            const float width = d.pieces[i - 1].width;
            PlaceSlowdown(track.root->transform(), PointMarker(track, start - h.bandLead, width), h.bandDepth, h.cap);
            if (!h.lane) continue;
            auto* lane = Gate("Lane Volume", track, PointMarker(track, start - kLaneLead, width))->AddComponent<LateralModifier>();
            lane->width = RoadWidth::Center;
            lane->effectTime = kLaneTime;
        }
    }
}

void Build(Scene&) {
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>()->type = LightType::Directional;

    const TrackDescription description = RaceTrack();
    BuiltTrack track = BuildTrack(description);
    // Slow-downs into the curves and before the jumps, gravity round the loops, steering help on
    // the wall ride: what the Track levels place.
    PlaceSlowdowns(track.root->transform(), description, track, BrontixMode::Track);
    PlaceStuntVolumes(track.root->transform(), track, description, BrontixMode::Track);
    PlaceStuntHelpers(track, description);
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
    // Rows of two, 8 m apart in depth, behind a 30 m run-up from the start of the track; each car
    // stands in its own lane, so none has to cross another's to reach it.
    for (int i = 0; i < 6; ++i) {
        const float lane = play->lanes[size_t(i)];
        Vector3 at = track.start.position + startForward * (30.f - 8.f * float(i / 2)) + startRight * lane +
                     startUp * 1.f;
        play->slots.push_back({at, track.start.rotation});
    }
    for (const TrackMarker& m : track.checkpoints) {
        const Vector3 up = m.rotation * Vector3(0, 1, 0);
        play->checkPoints.push_back({m.position + up * 1.f, m.rotation, nullptr});
        play->checkPointMarkers.push_back(m);
        play->checkPointIndex.push_back(NearestPoint(track.followPoints, m.position));
        // Tall enough that a car still settling from a landing passes through it.
        SceneObject* volume = Gate("Checkpoint Volume " + std::to_string(play->checkPoints.size()), track, m);
        auto* checkPoint = volume->AddComponent<RaceTestCheckPoint>();
        checkPoint->number = int(play->checkPoints.size()) - 1;
        checkPoint->race = play;
    }

    // A follow volume past the start slots: a rival put back on its slot (no checkpoint yet) follows
    // the path again from there.
    {
        TrackMarker at = track.start;
        at.position += startForward * 36.f;
        auto* follow = Gate("Follow Volume", track, at)->AddComponent<KVDCarFollowPath>();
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
    // The track's colliders join the physics world only once the scene is up, so the grounds under
    // the start and the checkpoints are looked up now rather than in the build.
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
    KVD_CarController* car = TriggerTargets::CarOf(other);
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
