#include "content/track/TrackLevels.hpp"

#include "content/track/TrackTriggers.hpp"
#include "content/water/OceanContent.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "game/modes/LevelIntro.hpp"
#include "game/modes/LevelIntroCameraPoint.hpp"
#include "game/modes/RampGamePlay.hpp"
#include "game/modes/SpawnPositionPlatform.hpp"
#include "game/modes/SpawnPositionRamp.hpp"
#include "game/modes/StartLanding.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/modes/TrackLevel.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"

namespace content {
namespace {
using namespace eng;
using K = TrackPieceKind;

constexpr float kStartLength = 60;  // characters wait at its start, the cars stand near its middle
constexpr float kStartWidth = 22;   // six cars abreast on the arc
constexpr float kLayoutAlong = 36;  // where the spawn layout stands on the start straight
constexpr float kRoad = 14;

TrackPiece Straight(float length, bool checkpoint = false) {
    return {.kind = K::Straight, .length = length, .width = kRoad, .checkpoint = checkpoint};
}
TrackPiece Curve(bool right, float angle, float radius, float bank) {
    return {.kind = right ? K::CurveRight : K::CurveLeft, .width = kRoad, .angle = angle, .radius = radius, .bank = bank};
}
TrackPiece Ramp(float length, float height, bool checkpoint = false) {
    return {.kind = K::RampUp, .length = length, .width = kRoad, .height = height, .checkpoint = checkpoint};
}
TrackPiece Jump(float gap, float pitch) {
    return {.kind = K::Jump, .length = 12, .width = kRoad, .gap = gap, .pitch = pitch};
}
TrackPiece Landing(float length, bool checkpoint = true) {
    return {.kind = K::Landing, .length = length, .width = 18, .checkpoint = checkpoint};
}
TrackPiece Loop(float radius, bool checkpoint = true) {
    return {.kind = K::Loop, .width = 10, .radius = radius, .checkpoint = checkpoint};
}
TrackPiece WallRide(float length, float angle, bool checkpoint = true) {
    return {.kind = K::WallRide, .length = length, .width = 12, .angle = angle, .checkpoint = checkpoint};
}
TrackPiece Tube(float length, bool checkpoint = true) {
    return {.kind = K::Tube, .length = length, .width = 10, .checkpoint = checkpoint};
}
TrackPiece Spiral(float length, float radius, int turns = 1, bool checkpoint = true) {
    return {.kind = K::Spiral, .length = length, .width = 10, .radius = radius, .turns = turns, .checkpoint = checkpoint};
}
TrackPiece Arena(Vector3 offset) { return {.kind = K::ArenaFloor, .offset = offset}; }
TrackPiece Crowd(Vector3 offset, float radius) { return {.kind = K::CrowdStand, .radius = radius, .offset = offset}; }

LevelSky Sky(Color top, Color horizon, Color ground, Vector3 sun) { return {top, horizon, ground, sun}; }

TrackLevelDescription Level(std::string name, std::vector<TrackPiece> pieces, LevelSky sky) {
    TrackLevelDescription l;
    l.track.name = std::move(name);
    l.track.pieces.push_back({.kind = K::Straight, .length = kStartLength, .width = kStartWidth});
    for (auto& p : pieces) l.track.pieces.push_back(p);
    l.track.pieces.push_back({.kind = K::Finish, .length = 30, .width = 16});
    l.sky = sky;
    return l;
}

// Longer and with more stunts the further in: plain curves first, then ramps and jumps, a tube,
// a loop, a wall ride, a spiral, and at the end most of them in one run.
std::vector<TrackLevelDescription> MakeTrackLevels() {
    return {
        Level("Track 1",
              {Straight(80), Curve(true, 60, 60, 8), Straight(60, true), Crowd({-55, 0, 20}, 18)},
              Sky({0.35f, 0.6f, 0.95f, 1}, {0.8f, 0.9f, 1, 1}, {0.35f, 0.45f, 0.3f, 1}, {50, -30, 0})),
        Level("Track 2",
              {Straight(60), Curve(false, 90, 50, 12), Ramp(60, 6, true), Straight(40), Curve(true, 60, 70, 8),
               Straight(40)},
              Sky({0.3f, 0.55f, 0.9f, 1}, {0.95f, 0.85f, 0.7f, 1}, {0.4f, 0.4f, 0.3f, 1}, {35, 40, 0})),
        Level("Track 3",
              {Straight(70), Jump(12, 14), Landing(40), Straight(30), Curve(false, 90, 60, 10), Straight(40)},
              Sky({0.2f, 0.45f, 0.85f, 1}, {0.7f, 0.85f, 0.95f, 1}, {0.3f, 0.35f, 0.3f, 1}, {60, 120, 0})),
        Level("Track 4",
              {Straight(50), Ramp(60, 8), Straight(30, true), Ramp(60, -8), Tube(50), Curve(true, 90, 55, 10),
               Straight(40)},
              Sky({0.45f, 0.35f, 0.75f, 1}, {0.95f, 0.7f, 0.6f, 1}, {0.3f, 0.25f, 0.3f, 1}, {20, -60, 0})),
        Level("Track 5",
              {Straight(70), Curve(false, 60, 60, 10), Ramp(40, 5), Straight(40), Loop(14), Straight(40),
               Curve(true, 60, 60, 10), Straight(40, true)},
              Sky({0.25f, 0.5f, 0.8f, 1}, {0.85f, 0.95f, 1, 1}, {0.35f, 0.4f, 0.35f, 1}, {55, 10, 0})),
        Level("Track 6",
              {Straight(100), Spiral(90, 12), Straight(50), Ramp(50, 6), Straight(30), Curve(false, 90, 60, 10),
               Straight(40), Tube(60), Straight(30), Arena({60, 0, 0})},
              Sky({0.1f, 0.3f, 0.6f, 1}, {0.5f, 0.7f, 0.9f, 1}, {0.2f, 0.25f, 0.3f, 1}, {70, -90, 0})),
        Level("Track 7",
              {Straight(70), WallRide(90, 50), Straight(30), Jump(12, 14), Landing(40), Straight(30),
               Curve(true, 90, 50, 12), Straight(40), Crowd({55, 0, 10}, 22)},
              Sky({0.55f, 0.4f, 0.6f, 1}, {1, 0.75f, 0.55f, 1}, {0.3f, 0.25f, 0.25f, 1}, {15, 80, 0})),
        Level("Track 8",
              {Straight(70), Jump(14, 14), Landing(40), Straight(50), Loop(13), Straight(40), Curve(true, 90, 45, 15),
               Straight(30), Tube(50), Straight(40), Arena({-60, 0, 0})},
              Sky({0.15f, 0.2f, 0.45f, 1}, {0.9f, 0.55f, 0.4f, 1}, {0.2f, 0.15f, 0.2f, 1}, {10, -20, 0})),
        Level("Track 9",
              {Straight(70), WallRide(100, 45), Straight(40), Curve(true, 60, 60, 10), Straight(30), Jump(16, 16),
               Landing(40), Straight(30), Spiral(80, 11),
               Straight(40), Curve(false, 90, 50, 12), Straight(40), Crowd({-55, 0, 10}, 20)},
              Sky({0.4f, 0.65f, 0.9f, 1}, {1, 1, 0.9f, 1}, {0.4f, 0.45f, 0.35f, 1}, {65, 170, 0})),
        Level("Track 10",
              {Straight(70), Jump(18, 16), Landing(40), Straight(50), Loop(14), Straight(50), WallRide(120, 50),
               Straight(40), Tube(60), Straight(40), Curve(true, 90, 60, 10), Straight(40), Ramp(60, 8),
               Straight(40), Arena({-65, 0, 0}), Crowd({60, 0, -10}, 24)},
              Sky({0.05f, 0.1f, 0.3f, 1}, {0.7f, 0.35f, 0.45f, 1}, {0.15f, 0.1f, 0.15f, 1}, {8, 45, 0})),
    };
}

// One big jump each, higher and further the further in; the car has to land on the platform.
std::vector<TrackLevelDescription> MakeRampLevels() {
    return {
        Level("Ramp 1", {Straight(100), Jump(14, 14), Landing(50)},
              Sky({0.95f, 0.6f, 0.4f, 1}, {1, 0.85f, 0.65f, 1}, {0.45f, 0.35f, 0.3f, 1}, {20, -40, 0})),
        Level("Ramp 2", {Straight(80), Ramp(60, 10), Straight(30), Jump(20, 14), Landing(50)},
              Sky({0.6f, 0.8f, 0.95f, 1}, {1, 0.95f, 0.85f, 1}, {0.5f, 0.45f, 0.35f, 1}, {45, 60, 0})),
        Level("Ramp 3", {Straight(80), Curve(true, 60, 60, 10), Ramp(50, 8), Straight(30), Jump(24, 16), Landing(55)},
              Sky({0.35f, 0.2f, 0.5f, 1}, {0.95f, 0.5f, 0.45f, 1}, {0.25f, 0.2f, 0.25f, 1}, {10, 100, 0})),
        Level("Ramp 4", {Straight(80), Tube(60, false), Straight(60), Ramp(40, 6), Straight(60), Jump(26, 16), Landing(55)},
              Sky({0.1f, 0.45f, 0.55f, 1}, {0.7f, 0.95f, 0.9f, 1}, {0.2f, 0.35f, 0.35f, 1}, {55, -120, 0})),
        Level("Ramp 5", {Straight(100), Spiral(80, 14, 1, false), Straight(80), Jump(28, 18), Landing(60)},
              Sky({0.05f, 0.05f, 0.2f, 1}, {0.45f, 0.25f, 0.55f, 1}, {0.1f, 0.05f, 0.15f, 1}, {5, 20, 0})),
    };
}

std::shared_ptr<Material> SkyMaterial(const LevelSky& sky) {
    auto m = std::make_shared<Material>("Skybox/Procedural");
    m->SetColor("_SkyColor", sky.top);
    m->SetColor("_HorizonColor", sky.horizon);
    m->SetColor("_GroundColor", sky.ground);
    return m;
}

Collider* FirstCollider(SceneObject& piece) {
    auto colliders = piece.GetComponentsInChildren<MeshCollider>(true);
    return colliders.empty() ? nullptr : colliders.front();
}

SceneObject* Volume(const std::string& name, Transform& parent, const TrackMarker& at, Vector3 size, float lift) {
    auto* o = SceneObject::Create(name, &parent);
    o->transform().SetPositionAndRotation(at.position + at.rotation * Vector3(0, lift, 0), at.rotation);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return o;
}

// The last landing platform of a Ramp level: the car has to come down on its deck.
int RampDeckPiece(const TrackLevelDescription& d, const BuiltTrack& track) {
    for (size_t i = d.track.pieces.size(); i-- > 0;)
        if (d.track.pieces[i].kind == K::Landing && i < track.pieces.size()) return static_cast<int>(i);
    return -1;
}

TrackMarker RampFinish(const TrackLevelDescription& d, const BuiltTrack& track) {
    const int i = RampDeckPiece(d, track);
    auto* path = i >= 0 ? track.pieces[size_t(i)]->GetComponent<SplineComputer>() : nullptr;
    if (!path) return track.finish;
    SplineSample mid = path->spline.Evaluate(path->spline.PercentAtDistance(path->CalculateLength() / 2));
    return {mid.position, Quat::LookRotation(mid.forward, mid.up), d.track.pieces[size_t(i)].width, i};
}

float RampDeckLength(const TrackLevelDescription& d, const BuiltTrack& track) {
    const int i = RampDeckPiece(d, track);
    auto* path = i >= 0 ? track.pieces[size_t(i)]->GetComponent<SplineComputer>() : nullptr;
    return path ? path->CalculateLength() : 4.f;
}

// A fly-through of the level: along the start from high up, then past the middle of the track; the
// last child is the zoom point, placed over the start layout.
void BuildIntro(LevelIntro& intro, const BuiltTrack& track, const Transform& layout) {
    auto& root = intro.transform();
    SceneObject::Create("Holder", &root);
    auto point = [&](const std::string& name, Vector3 from, Vector3 fromLook, Vector3 to, Vector3 toLook) {
        auto* p = SceneObject::Create(name, &root);
        p->transform().SetPosition(from);
        p->transform().LookAt(fromLook);
        p->AddComponent<LevelIntroCameraPoint>();
        auto* end = SceneObject::Create("End", &p->transform());
        end->transform().SetPosition(to);
        end->transform().LookAt(toLook);
    };
    const auto& pts = track.followPoints;
    if (pts.empty()) return;
    const FollowPoint& mid = pts[pts.size() / 2];
    const FollowPoint& late = pts[pts.size() * 3 / 4];
    const Vector3 f = track.start.rotation * Vec3::forward, r = track.start.rotation * Vec3::right;
    const Vector3 s = track.start.position;
    point("Over The Start", s - f * 20.f + r * 30.f + Vec3::up * 25.f, s + f * 40.f, s + f * 60.f + r * 25.f + Vec3::up * 18.f,
          s + f * 110.f);
    // From the outside of the track, far and high enough to stay clear of loops and wall rides.
    Vector3 centroid(0.f);
    for (const auto& p : pts) centroid += p.position;
    centroid /= static_cast<float>(pts.size());
    Vector3 side = mid.rotation * Vec3::right;
    side.y = 0;
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : Vec3::right;
    if (glm::dot(side, mid.position - centroid) < 0) side = -side;
    point("Past The Middle", mid.position + side * 55.f + Vec3::up * 35.f, mid.position,
          late.position + side * 50.f + Vec3::up * 40.f, late.position);
    SceneObject::Create("Zoom", &root)->AddComponent<LevelIntroCameraZoomPoint>();
    intro.FixZoomPosition(layout);
}

}  // namespace

// Red and white bands from just before every curve to its end hold a car at a speed it can take the
// curve at; on Track levels, bands before a jump and along a spiral keep the car from overshooting.
void PlaceSlowdowns(Transform& root, const TrackDescription& d, const BuiltTrack& track, BrontixMode mode) {
    const bool trackMode = mode == BrontixMode::Track;
    constexpr float kBand = 15;
    constexpr float kJumpCap = 30, kSpiralCap = 20;
    float along = 0;
    for (size_t i = 0; i < d.pieces.size() && i < track.pieces.size(); ++i) {
        const TrackPiece& piece = d.pieces[i];
        auto* path = track.pieces[i]->GetComponent<SplineComputer>();
        if (!path) continue;  // props do not move the track on
        const float length = path->CalculateLength();
        if ((piece.kind == K::CurveLeft || piece.kind == K::CurveRight) && along > 40) {
            const float cap = std::clamp(std::sqrt(6.f * piece.radius), 14.f, 26.f);
            for (float at = along - 20; at < along + length - kBand * 0.5f; at += kBand)
                PlaceSlowdown(root, MarkerAlong(track, at, at < along ? d.pieces[i - 1].width : piece.width),
                              kBand, cap);
        }
        if (trackMode && piece.kind == K::Jump && i > 0 && along > 40)
            PlaceSlowdown(root, MarkerAlong(track, along - 25, d.pieces[i - 1].width), kBand, kJumpCap);
        if (trackMode && piece.kind == K::Spiral)
            for (float at = along; at < along + length - kBand * 0.5f; at += kBand)
                PlaceSlowdown(root, MarkerAlong(track, at, piece.width), kBand, kSpiralCap);
        along += length;
    }
}

const std::vector<TrackLevelDescription>& TrackLevelDescriptions(BrontixMode mode) {
    static const std::vector<TrackLevelDescription> track = MakeTrackLevels(), ramp = MakeRampLevels();
    return mode == BrontixMode::Ramp ? ramp : track;
}

TrackLevel* BuildTrackLevel(BrontixMode mode, int index, SceneObject& rootObject) {
    const auto& list = TrackLevelDescriptions(mode);
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    const TrackLevelDescription& d = list[size_t(index)];
    const bool ramp = mode == BrontixMode::Ramp;
    SceneObject* root = &rootObject;
    auto* level = root->AddComponent<TrackLevel>();
    if (ramp) root->AddComponent<RampGamePlay>();

    auto* sun = SceneObject::Create("Directional Light", &root->transform());
    sun->transform().SetRotation(Quat::Euler(d.sky.sunEuler));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;
    level->directionLight = light;
    level->skyboxMaterial = SkyMaterial(d.sky);

    BuiltTrack track = BuildTrack(d.track, &root->transform());
    level->followPoints = track.followPoints;
    const Quaternion heading = track.start.rotation;
    const Vector3 forward = heading * Vec3::forward;

    // The start: layout, platform collider and intro.
    auto* start = SceneObject::Create("Start Landing", &root->transform());
    start->transform().SetPositionAndRotation(track.start.position, heading);
    auto* landing = start->AddComponent<StartLanding>();
    if (!track.pieces.empty()) landing->mainCollider = FirstCollider(*track.pieces.front());
    auto* layoutObject = SceneObject::Create("Spawn Positions", &start->transform());
    layoutObject->transform().SetPositionAndRotation(track.start.position + forward * kLayoutAlong, heading);
    SpawnPosition* layout = nullptr;
    if (ramp) {
        auto* grid = layoutObject->AddComponent<SpawnPositionRamp>();
        grid->carHorizontalPadding = 3.2f;
        grid->carVerticalPadding = 8;
        grid->carBackOffset = 0;
        grid->characterHorizontalOffset = 2.2f;
        grid->characterVerticalOffset = 0;
        layout = grid;
    } else {
        auto* arc = layoutObject->AddComponent<SpawnPositionPlatform>();
        arc->characterBackDistance = 24;
        arc->characterSpacing = 2;
        arc->carPlaceRadius = 90;
        arc->carSpacingAngle = 2.6f;
        arc->carBackOffset = 0;
        layout = arc;
    }
    landing->spawnPositions = layout;
    auto* introObject = SceneObject::Create("Level Intro", &start->transform());
    auto* intro = introObject->AddComponent<LevelIntro>();
    BuildIntro(*intro, track, layoutObject->transform());
    landing->levelIntro = intro;
    level->levelIntro = intro;
    level->startLanding = landing;

    // What the AI lateral offsets are measured against: a wall of "CarVolume" across the start, ahead of
    // the cars, its middle on the path.
    auto* centre = Volume("Center Point", root->transform(),
                          {track.start.position + forward * (kLayoutAlong + 12), heading, kStartWidth, -1},
                          {kStartWidth + 8, 6, 1}, 2);
    centre->layer = GameLayers::CarVolume;
    level->centerPoint = &centre->transform();

    // Until the layout is read at load, the poses it gives for the selected cars.
    std::vector<Vector3> characterPositions, carPositions;
    std::vector<Quaternion> characterRotations, carRotations;
    layout->GetPoint(characterPositions, characterRotations, carPositions, carRotations,
                     static_cast<int>(TrackGamePlay::selectedCarIds.size()));
    for (size_t i = 0; i < carPositions.size(); ++i) level->carSlots.push_back({carPositions[i], carRotations[i]});
    for (size_t i = 0; i < characterPositions.size(); ++i)
        level->characterSpots.push_back({characterPositions[i], characterRotations[i]});

    // Checkpoints, the finish and the fall-out planes. The fall-out planes are for Ramp levels with
    // their own sky only; the load switches them on.
    level->checkPoint = PlaceCheckPoints(root->transform(), track);
    if (ramp)
        level->completeTrigger =
            PlaceRampCompleteTrigger(root->transform(), RampFinish(d, track), RampDeckLength(d, track));
    else level->landingPlatform = PlaceLandingPlatform(root->transform(), track.finish);
    PlaceSlowdowns(root->transform(), d.track, track, mode);
    PlaceStuntVolumes(root->transform(), track, d.track, mode);
    if (!ramp) {
        Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const FollowPoint& p : track.followPoints) lo = glm::min(lo, p.position), hi = glm::max(hi, p.position);
        if (track.followPoints.empty()) lo = hi = track.start.position;
        level->ocean = PlaceOcean(root->transform(), lo, hi, &sun->transform());
    }
    SceneObject* fallout = PlaceFalloutGroup(root->transform(), track);
    fallout->SetActive(false);
    level->falloutGroup = fallout;
    return level;
}

void FillTrackLevelLists(TrackDataManager& data) {
    for (BrontixMode mode : {BrontixMode::Track, BrontixMode::Ramp}) {
        auto& levels = mode == BrontixMode::Ramp ? data.rampLevels : data.trackLevels;
        if (!levels.empty()) continue;
        const int count = static_cast<int>(TrackLevelDescriptions(mode).size());
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%sLevel %02d", mode == BrontixMode::Ramp ? "Ramp" : "Track", i + 1);
            if (TrackLevel* level = BuildTrackLevel(mode, i, *Templates::Create(name))) levels.push_back(level);
        }
    }
}

}  // namespace content
