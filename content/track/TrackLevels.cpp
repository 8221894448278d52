/*
 * Turns level descriptions read from disk into scene objects under a given root. The road is built
 * first, and the start, intro, triggers, finish, slowdown bands and ocean are then placed at poses
 * measured on that built track, so they can't come before it. Description pieces and built pieces
 * are matched by index throughout, and distances along the path are sums of spline lengths.
 * Descriptions are cached per folder and mode, and the template list is filled from that same
 * cache.
 */
#include "content/track/TrackLevels.hpp"

#include "content/track/TrackTriggers.hpp"
#include "content/water/OceanContent.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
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
#include "game/modes/stunts/SpinningController.hpp"
#include "game/modes/stunts/SpinningDropPlane.hpp"
#include "game/modes/stunts/SpinningTrigger.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"

namespace content {
namespace {
using namespace eng;
using K = TrackPieceKind;

constexpr float kStartWidth = 22;   // the start straight, as the level files get it
// Distance ahead of the track's start pose. The Center Point wall stands 12 further on, at 48, so
// changing this moves both.
constexpr float kLayoutAlong = 36;  // where the spawn layout stands on the start straight

std::shared_ptr<Material> SkyMaterial(const LevelSky& sky) {
    auto m = std::make_shared<Material>("Skybox/Procedural");
    m->SetColor("_SkyColor", sky.top);
    m->SetColor("_HorizonColor", sky.horizon);
    m->SetColor("_GroundColor", sky.ground);
    return m;
}

// Null when the piece has no mesh collider. Callers store the result as it is, so the fields they
// fill may stay null.
Collider* FirstCollider(SceneObject& piece) {
    auto colliders = piece.GetComponentsInChildren<MeshCollider>(true);
    return colliders.empty() ? nullptr : colliders.front();
}

// The lift follows the marker's own up axis, not the world's, so on a banked or sloped road the
// box rises square from the deck.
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
    // Walks backwards so the first match is the last landing. Testing before the decrement lets
    // the unsigned index stop after 0 without wrapping, and an empty list never enters the loop.
    // The piece must also have been built, because callers use the result to index both lists.
    for (size_t i = d.track.pieces.size(); i-- > 0;)
        if (d.track.pieces[i].kind == K::Landing && i < track.pieces.size()) return static_cast<int>(i);
    return -1;
}

// Picks the deck's middle by distance: half the path length is converted to a spline percent
// before evaluating, since equal percent steps need not be equal distances. With no landing piece,
// or one without a path, the track's ordinary finish is used.
TrackMarker RampFinish(const TrackLevelDescription& d, const BuiltTrack& track) {
    const int i = RampDeckPiece(d, track);
    auto* path = i >= 0 ? track.pieces[size_t(i)]->GetComponent<SplineComputer>() : nullptr;
    if (!path) return track.finish;
    SplineSample mid = path->spline.Evaluate(path->spline.PercentAtDistance(path->CalculateLength() / 2));
    return {mid.position, Quat::LookRotation(mid.forward, mid.up), d.track.pieces[size_t(i)].width, i};
}

// Chooses the same piece as RampFinish, so the length and the pose handed to the complete trigger
// describe one deck. 4 stands in when there is no path to measure.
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
    // Each shot is a pair of poses: the object itself holds the first and its "End" child the
    // second. The parent is posed before the child exists, because moving it afterwards would
    // carry the end pose along.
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
    // The indexing below needs at least one point. Without any, the intro keeps just its "Holder"
    // child and gets no zoom point.
    if (pts.empty()) return;
    // Half and three quarters of the way by point count, not by distance: 8 points give indices 4
    // and 6, and a single point gives 0 for both.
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
    // The road's right is flattened so the camera moves out level. On a wall ride it can point
    // almost straight up or down, leaving a near-zero vector that can't be normalized, hence the
    // fallback to world right.
    Vector3 side = mid.rotation * Vec3::right;
    side.y = 0;
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : Vec3::right;
    // Flips the side when it points towards the track's centre. With the centroid at x = 0, the
    // middle point at x = 100 and side (-1, 0, 0), the dot product is -100, so side becomes (1, 0,
    // 0) and the camera starts at x = 155.
    if (glm::dot(side, mid.position - centroid) < 0) side = -side;
    point("Past The Middle", mid.position + side * 55.f + Vec3::up * 35.f, mid.position,
          late.position + side * 50.f + Vec3::up * 40.f, late.position);
    SceneObject::Create("Zoom", &root)->AddComponent<LevelIntroCameraZoomPoint>();
    intro.FixZoomPosition(layout);
}

// Where piece `index` of the built track starts along the path.
float PieceStart(const BuiltTrack& track, size_t index) {
    // Pieces without a spline add nothing. For a 40 long straight, a prop and a 30 long straight,
    // piece 2 starts at 40; an index past the end gives the total, 70.
    float along = 0;
    for (size_t i = 0; i < index && i < track.pieces.size(); ++i)
        if (auto* path = track.pieces[i]->GetComponent<SplineComputer>()) along += path->CalculateLength();
    return along;
}

// A spin jump: the settings, a volume on the kicker's lip that hands them to the cars flying off
// it, and the drop plane over the landing, above its deck, so a car is square before its wheels touch.
void PlaceSpinJump(Transform& root, const TrackLevelDescription& d, const LevelTrigger& t, const BuiltTrack& track) {
    // The level file's piece number leaves out the start straight, so a trigger on piece 3 means
    // built piece 4 as the jump and 5 as its landing.
    const size_t jump = size_t(t.piece) + 1, landing = jump + 1;  // the start straight comes first
    // Checking the landing covers the jump as well, as it comes one earlier. A spin trigger with
    // no piece after its jump places nothing.
    if (landing >= track.pieces.size()) return;
    const TrackPiece& kicker = d.track.pieces[jump];
    // Uses the described kicker length rather than the path length, because a jump's path runs on
    // across the gap. A jump starting at 100 with a 20 long kicker has its lip at 120.
    const float lip = PieceStart(track, jump) + kicker.length;
    const float down = PieceStart(track, landing);

    auto* planeObject = SceneObject::Create("Spin Drop Plane", &root);
    const TrackMarker at = MarkerAlong(track, down + 10, d.track.pieces[landing].width);
    planeObject->transform().SetPositionAndRotation(at.position + at.rotation * Vector3(0, 1.2f, 0), at.rotation);
    auto* plane = planeObject->AddComponent<SpinningDropPlane>();
    plane->width = at.width + 8;
    plane->height = 60;
    if (t.againstCollider) plane->againstCollider = FirstCollider(*track.pieces[landing]);

    // The references run from trigger to controller to plane, so the objects are made in the
    // opposite order.
    auto* settings = SceneObject::Create("Spin Jump", &root)->AddComponent<SpinningController>();
    settings->dropPlane = plane;
    // Any axis other than Pitch or Yaw ends up as Roll.
    settings->spinType = t.axis == LevelSpinAxis::Pitch ? SpinType::Pitch
                         : t.axis == LevelSpinAxis::Yaw ? SpinType::Yaw
                                                        : SpinType::Roll;
    settings->spinDirection = t.clockwise ? SpinDirection::Clockwise : SpinDirection::CounterClockwise;
    settings->rotateTurnCount = t.turns;
    settings->spinTimeBias = t.timeBias;
    settings->rotateCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    settings->applySpringOnGrounded = true;

    auto* volume = Volume("Spin Trigger", root, MarkerAlong(track, lip - 1, kicker.width), {kicker.width + 4, 6, 3}, 2);
    volume->layer = GameLayers::IgnoreRaycast;
    volume->AddComponent<SpinningTrigger>()->spinningController = settings;
}

// The level file's own volumes, on the road at their distance along the path.
void PlaceLevelTriggers(Transform& root, const TrackLevelDescription& d, const BuiltTrack& track) {
    // Spin triggers ignore this marker: PlaceSpinJump works out its own places from the piece
    // number.
    for (const LevelTrigger& t : d.triggers) {
        const TrackMarker at = MarkerAlong(track, t.at);
        switch (t.kind) {
        case LevelTriggerKind::BoostPad:
            // A top speed of zero or less turns clamping off, so a pad without a limit needs no
            // separate flag.
            PlaceBoostPad(root, at, {.length = t.length, .clampSpeed = t.maxSpeed > 0, .maxSpeed = t.maxSpeed});
            break;
        case LevelTriggerKind::Slowdown: PlaceSlowdown(root, at, t.length, t.maxSpeed); break;
        case LevelTriggerKind::GravityBlend: PlaceGravityBlend(root, at, t.length, t.active); break;
        case LevelTriggerKind::SteerHelper: PlaceSteerHelper(root, at, t.length, t.active); break;
        case LevelTriggerKind::Spin: PlaceSpinJump(root, d, t, track); break;
        }
    }
}

}  // namespace

// Red and white bands from just before every curve to its end hold a car at a speed it can take the
// curve at; on Track levels, bands before a jump and along a spiral keep the car from overshooting.
void PlaceSlowdowns(Transform& root, const TrackDescription& d, const BuiltTrack& track, BrontixMode mode) {
    const bool trackMode = mode == BrontixMode::Track;
    constexpr float kBand = 15;
    constexpr float kJumpCap = 30, kSpiralCap = 20;
    // Holds the distance at which the current piece starts; it is advanced at the bottom of the
    // loop, after that piece's bands are placed.
    float along = 0;
    for (size_t i = 0; i < d.pieces.size() && i < track.pieces.size(); ++i) {
        const TrackPiece& piece = d.pieces[i];
        auto* path = track.pieces[i]->GetComponent<SplineComputer>();
        if (!path) continue;  // props do not move the track on
        const float length = path->CalculateLength();
        // Curves starting within the first 40 get no bands, which keeps them off the start, where
        // the cars stand. The test also rules out piece 0, whose start is 0, so reading the
        // previous piece's width below is valid.
        if ((piece.kind == K::CurveLeft || piece.kind == K::CurveRight) && along > 40) {
            // The root keeps speed squared over radius at 6, an even sideways pull for all radii
            // between the limits. Radius 60 gives about 19; radius 20 would give 11 and is raised
            // to 14; radius 200 would give 34.6 and is cut to 26.
            const float cap = std::clamp(std::sqrt(6.f * piece.radius), 14.f, 26.f);
            // Starts 20 ahead of the curve and drops a band that would begin in its last 7.5. A
            // curve from 100 to 150 gets bands at 80, 95, 110, 125 and 140; the first two lie on
            // the previous piece and take its width.
            for (float at = along - 20; at < along + length - kBand * 0.5f; at += kBand)
                PlaceSlowdown(root, MarkerAlong(track, at, at < along ? d.pieces[i - 1].width : piece.width),
                              kBand, cap);
        }
        if (trackMode && piece.kind == K::Jump && i > 0 && along > 40)
            PlaceSlowdown(root, MarkerAlong(track, along - 25, d.pieces[i - 1].width), kBand, kJumpCap);
        // Spirals have no lead-in and no minimum distance from the start. One from 100 to 150 gets
        // bands at 100, 115 and 130.
        if (trackMode && piece.kind == K::Spiral)
            for (float at = along; at < along + length - kBand * 0.5f; at += kBand)
                PlaceSlowdown(root, MarkerAlong(track, at, piece.width), kBand, kSpiralCap);
        along += length;
    }
}

// The returned reference stays valid for the life of the process: map entries don't move when
// others are added, and none is erased here. An empty result is cached too, so level files added
// later are not picked up.
const std::vector<TrackLevelDescription>& TrackLevelDescriptions(BrontixMode mode) {
    // Read once per content folder (tests run runtimes on other folders).
    static std::map<std::pair<std::string, int>, std::vector<TrackLevelDescription>> cache;
    static std::mutex lock;
    const Runtime* rt = Runtime::CurrentOrNull();
    const std::filesystem::path folder =
        (rt ? rt->contentDir() : std::filesystem::path(BRONTIX_CONTENT_DIR)) / "levels";
    // Held during the file reading as well, so a second thread asking for the same levels waits
    // and then finds them cached instead of reading them again.
    const std::lock_guard<std::mutex> hold(lock);
    auto key = std::make_pair(folder.string(), static_cast<int>(mode));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, ReadLevelFiles(folder, mode == BrontixMode::Ramp ? "ramp" : "track")).first;
    return it->second;
}

// An index outside the list gives null before the root object is touched.
TrackLevel* BuildTrackLevel(BrontixMode mode, int index, SceneObject& rootObject) {
    const auto& list = TrackLevelDescriptions(mode);
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return BuildTrackLevel(mode, list[size_t(index)], rootObject);
}

// Takes any description, whether or not it is in the cached list. The returned level is a
// component on the given root object, which also becomes the parent of the objects built here.
TrackLevel* BuildTrackLevel(BrontixMode mode, const TrackLevelDescription& d, SceneObject& rootObject) {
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
    // This pose has to be set before BuildIntro and GetPoint below, which both work from the
    // layout.
    layoutObject->transform().SetPositionAndRotation(track.start.position + forward * kLayoutAlong, heading);
    SpawnPosition* layout = nullptr;
    if (ramp) {
        auto* grid = layoutObject->AddComponent<SpawnPositionRamp>();
        grid->carHorizontalPadding = d.layout.carHorizontalPadding;
        grid->carVerticalPadding = d.layout.carVerticalPadding;
        grid->carBackOffset = d.layout.carBackOffset;
        grid->characterHorizontalOffset = d.layout.characterHorizontalOffset;
        grid->characterVerticalOffset = d.layout.characterVerticalOffset;
        layout = grid;
    } else {
        auto* arc = layoutObject->AddComponent<SpawnPositionPlatform>();
        arc->characterBackDistance = d.layout.characterBackDistance;
        arc->characterSpacing = d.layout.characterSpacing;
        arc->carPlaceRadius = d.layout.carPlaceRadius;
        arc->carSpacingAngle = d.layout.carSpacingAngle;
        arc->carBackOffset = d.layout.carBackOffset;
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
    // Fills all four lists, one pose per selected car being asked for. The loops below pair
    // positions with rotations by index, so each rotation list must be at least as long as its
    // position list.
    layout->GetPoint(characterPositions, characterRotations, carPositions, carRotations,
                     static_cast<int>(TrackGamePlay::selectedCarIds.size()));
    for (size_t i = 0; i < carPositions.size(); ++i) level->carSlots.push_back({carPositions[i], carRotations[i]});
    for (size_t i = 0; i < characterPositions.size(); ++i)
        level->characterSpots.push_back({characterPositions[i], characterRotations[i]});

    // Checkpoints, the finish and the fall-out planes. The fall-out planes are for Ramp levels with
    // their own sky only; the load switches them on.
    level->checkPoint = PlaceCheckPoints(root->transform(), track);
    // Each mode sets one of these two fields and leaves the other alone: Ramp finishes on the deck
    // of its last landing, Track at the end of the path.
    if (ramp)
        level->completeTrigger =
            PlaceRampCompleteTrigger(root->transform(), RampFinish(d, track), RampDeckLength(d, track));
    else level->landingPlatform = PlaceLandingPlatform(root->transform(), track.finish);
    PlaceSlowdowns(root->transform(), d.track, track, mode);
    PlaceStuntVolumes(root->transform(), track, d.track, mode);
    PlaceLevelTriggers(root->transform(), d, track);
    if (!ramp) {
        // The bounds start inside out so the first point replaces both corners. With no points
        // they would stay that way, so both fall back to the start position.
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
        // A list that already has levels is left alone, so calling this again adds no duplicates.
        if (!levels.empty()) continue;
        const int count = static_cast<int>(TrackLevelDescriptions(mode).size());
        for (int i = 0; i < count; ++i) {
            char name[32];
            // Names count from 1 while indices count from 0: index 0 gives "TrackLevel 01" or
            // "RampLevel 01".
            std::snprintf(name, sizeof name, "%sLevel %02d", mode == BrontixMode::Ramp ? "Ramp" : "Track", i + 1);
            if (TrackLevel* level = BuildTrackLevel(mode, i, *Templates::Create(name))) levels.push_back(level);
        }
    }
}

}  // namespace content
