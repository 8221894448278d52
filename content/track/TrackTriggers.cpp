/*
 * Turns a built track's markers into gameplay objects: trigger boxes carrying the components that
 * react to cars, with simple visuals, a sound and a camera point made in code. The track has to be
 * built first, since poses come from its markers, follow points and piece paths, and each
 * checkpoint casts a ray at the road. Markers are world poses, while visuals hung under a trigger
 * box are placed relative to the box's centre, not the road. PlaceLevelTriggers covers
 * checkpoints, finish and fall-out, PlaceStuntVolumes the helpers for single pieces; neither calls
 * the other.
 */
#include "content/track/TrackTriggers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "content/track/TrackMeshes.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextMesh.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/modes/triggers/CarBoosterPlantform.hpp"
#include "game/modes/triggers/CarVolumeCheckPoint.hpp"
#include "game/modes/triggers/CarVolumeSlowdown.hpp"
#include "game/modes/triggers/CarVolumeTriggerGravityBlend.hpp"
#include "game/modes/triggers/CarVolumeTriggerSteerHelper.hpp"
#include "game/modes/triggers/CarVolumeWin.hpp"
#include "game/modes/triggers/FalloutPlane.hpp"
#include "game/modes/triggers/Flag.hpp"
#include "game/modes/triggers/LandingPlatform.hpp"
#include "game/modes/triggers/RampModeCompleteTrigger.hpp"

namespace content {
namespace {
using namespace eng;
namespace tm = trackmeshes;

// The pose is a world pose, set after parenting, so callers can pass marker positions whatever the
// parent's own pose is.
SceneObject* Child(const std::string& name, Transform& parent, Vector3 position, Quaternion rotation) {
    auto* o = SceneObject::Create(name, &parent);
    o->transform().SetPositionAndRotation(position, rotation);
    return o;
}

// A trigger box on the layer the queries leave out, its floor on the road.
SceneObject* TriggerBox(const std::string& name, Transform& parent, const TrackMarker& at, Vector3 size) {
    // A box is centred on its object, so the object goes up half the height along the road's own
    // up, which also holds on banked pieces. A child meant to lie on the road therefore needs a
    // local y of about -size.y / 2.
    auto* o = Child(name, parent, at.position + at.rotation * Vector3(0, size.y * 0.5f, 0), at.rotation);
    o->layer = GameLayers::IgnoreRaycast;
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return o;
}

// Makes a new material on each call, so fading or recolouring one object leaves the others alone.
std::shared_ptr<Material> Tint(const char* shader, Color color) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(color);
    return m;
}

// Unlike Child, this takes a pose local to the parent. It adds no collider, so the visual never
// blocks a car.
MeshRenderer* Visual(const std::string& name, Transform& parent, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Material> material, Vector3 localPosition, Vector3 scale,
                     Quaternion localRotation = Quat::identity) {
    auto* o = SceneObject::Create(name, &parent);
    o->layer = GameLayers::IgnoreRaycast;
    o->transform().SetLocalPosition(localPosition);
    o->transform().SetLocalRotation(localRotation);
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
}

// An upright ring in the x-y plane around the origin, seen from both sides.
std::shared_ptr<Mesh> RingMesh() {
    // Built on the first call and shared by all gates. The outer radius is 1, so a gate's x and y
    // scale is directly its ring radius, and the band is a tenth of that.
    static std::shared_ptr<Mesh> mesh = [] {
        tm::MeshBuilder m;
        constexpr int kSegments = 32;
        constexpr float kInner = 0.9f;
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2 * Mathf::PI * i / kSegments, a1 = 2 * Mathf::PI * (i + 1) / kSegments;
            const Vector3 o0(std::cos(a0), std::sin(a0), 0), o1(std::cos(a1), std::sin(a1), 0);
            for (float side : {1.f, -1.f}) {
                const Vector3 n(0, 0, side);
                m.Quad(m.Vertex(o0 * kInner, n, {0, 0}), m.Vertex(o0, n, {0, 1}), m.Vertex(o1, n, {1, 1}),
                       m.Vertex(o1 * kInner, n, {1, 0}));
            }
        }
        return m.Build("Checkpoint Ring", false);
    }();
    return mesh;
}

// A rising whoosh for the boost pad.
AudioClip* BoostClip() {
    auto& resources = Runtime::Current().resources();
    // Further pads reuse the clip registered under this name. The cast gives null if the name
    // belongs to another kind of resource.
    if (auto* found = resources.Find("sfx_boost_pad")) return dynamic_cast<AudioClip*>(found);
    // 22050 * 6 / 10 = 13230 frames, which is 0.6 s and matches the 0.6 that scales k to 0..1
    // below.
    const int rate = 22050, frames = rate * 6 / 10;
    auto clip = AudioClip::Create("sfx_boost_pad", frames, 1, rate);
    if (!clip) return nullptr;
    std::vector<float> pcm(static_cast<size_t>(frames));
    uint32_t noise = 12345;
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate, k = t / 0.6;
        // The unsigned multiply wraps on purpose, and the fixed seed makes the noise the same on
        // each run.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give 0 up to just under 1, then stretched to -1..1.
        const double n = (double(noise >> 8) / double(1u << 24)) * 2 - 1;
        // The pitch climbs from 220 to 880 Hz. Adding up phase step by step keeps the wave
        // continuous while the frequency changes.
        phase += 2 * Mathf::PI * (220 + 660 * k) / rate;
        // The half-sine envelope starts at zero and returns to nearly zero, so there is no click
        // at either end. Tone and noise together stay within 0.45, well short of clipping.
        pcm[size_t(i)] = static_cast<float>((0.25 * std::sin(phase) + 0.2 * n) * std::sin(Mathf::PI * k));
    }
    clip->SetData(pcm, 0);
    // The pointer is taken before the move, because the resource registry owns the clip from then
    // on.
    AudioClip* raw = clip.get();
    resources.Add("sfx_boost_pad", std::move(clip));
    return raw;
}

// Volumes are sized for a road of at least 8 m, so a narrow or zero width still gives a usable
// box.
float Width(const TrackMarker& at) { return std::max(at.width, 8.f); }

// Where piece i starts (on its own path), with its width; false when it has no path.
bool PieceStart(const BuiltTrack& track, const TrackDescription& d, size_t i, TrackMarker& out) {
    // Built pieces and described pieces are paired by index, so i must be valid in both lists.
    if (i >= track.pieces.size() || i >= d.pieces.size()) return false;
    auto* path = track.pieces[i]->GetComponent<SplineComputer>();
    if (!path) return false;
    const SplineSample s = path->Evaluate(0);
    out = {s.position, Quat::LookRotation(s.forward, s.up), d.pieces[i].width, static_cast<int>(i)};
    return true;
}

// Moves straight along the marker's forward and does not follow curves, so it suits short offsets
// on straight road.
TrackMarker Along(const TrackMarker& at, float metres) {
    TrackMarker m = at;
    m.position += at.rotation * Vector3(0, 0, metres);
    return m;
}

}  // namespace

// Walks the follow points, using up the distance segment by segment, then blends position and
// rotation inside the segment where it runs out. With segments of 10 m each, distance 12 leaves 2
// in the second one, so t = 0.2. A negative distance gives the first point, one past the end the
// last point, and a track without points gives its start pose.
TrackMarker MarkerAlong(const BuiltTrack& track, float distance, float width) {
    TrackMarker m = track.start;
    m.width = width;
    const auto& points = track.followPoints;
    if (points.empty()) return m;
    float left = std::max(distance, 0.f);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const FollowPoint& p = points[i];
        if (left <= p.distanceForward) {
            // A zero-length segment is only entered with nothing left to travel, so t = 0 avoids
            // dividing 0 by 0.
            const float t = p.distanceForward > 0 ? left / p.distanceForward : 0;
            m.position = glm::mix(p.position, points[i + 1].position, t);
            m.rotation = Quat::Slerp(p.rotation, points[i + 1].rotation, t);
            return m;
        }
        // distanceForward is the length from a point to the next one; the last point's value is
        // not used, so the path never wraps round to its start.
        left -= p.distanceForward;
    }
    m.position = points.back().position;
    m.rotation = points.back().rotation;
    return m;
}

// Casts along the road's own down, not the world's, so it also works on tilted road. The ray
// starts 1.5 m above the marker and is 4 m long, reaching 2.5 m below it. Triggers are ignored, so
// an overlapping volume can't be taken for ground.
Collider* GroundUnder(const TrackMarker& at) {
    const Vector3 up = at.rotation * Vector3(0, 1, 0);
    RaycastHit hit;
    if (!Physics::Raycast(at.position + up * 1.5f, -up, hit, 4.f, GameLayers::DrivableMask,
                          QueryTriggerInteraction::Ignore))
        return nullptr;
    return hit.collider.Get();
}

// Sizes the gate 2 m wider than the road. For a 14 m road w is 16 and the ring radius 8; the
// ring's centre sits at road level (-3.5 in a box 7 high), so only its upper half shows as an
// arch. The sign's centre is 0.9 m above the top of the ring.
CarVolumeCheckPoint* PlaceCheckPoint(Transform& parent, const TrackMarker& at) {
    const float w = Width(at) + 2;
    SceneObject* gate = TriggerBox("CheckPoint", parent, at, {w, 7, 2});
    gate->SetActive(false);  // the gate takes its renderers' materials at creation
    auto* cp = gate->AddComponent<CarVolumeCheckPoint>();
    const float r = w * 0.5f;
    cp->ringRenderer = Visual("Ring", gate->transform(), RingMesh(), Tint("Unlit/Transparent", Color(1, 0.8f, 0.1f, 0.75f)),
                              {0, -3.5f, 0}, {r, r, 1});
    cp->signRenderer = Visual("Sign", gate->transform(), tm::Box(), Tint("Unlit/Transparent", Color(0.1f, 0.9f, 1, 0.85f)),
                              {0, r - 3.5f + 0.9f, 0}, {3.2f, 0.9f, 0.1f});
    // Null when the ray finds no drivable surface under the marker.
    cp->raycastCollider = GroundUnder(at);
    // Switched on only now, when both renderers and the ground collider are set.
    gate->SetActive(true);
    return cp;
}

// Order counts from 0 in the sequence of track.checkpoints, so that list has to be in driving
// order.
Transform* PlaceCheckPoints(Transform& levelRoot, const BuiltTrack& track) {
    auto* holder = SceneObject::Create("CheckPoints", &levelRoot);
    int order = 0;
    for (const TrackMarker& marker : track.checkpoints) PlaceCheckPoint(holder->transform(), marker)->order = order++;
    return &holder->transform();
}

// The fireworks and the win volume get world poses from the finish marker although they are
// children of the platform. On a 14 m road the fireworks stand 8 m from the middle, 1 m outside
// each edge.
LandingPlatform* PlaceLandingPlatform(Transform& parent, const TrackMarker& finish, Collider* predictSurface) {
    auto* platformObject = Child("Landing Platform", parent, finish.position, finish.rotation);
    auto* platform = platformObject->AddComponent<LandingPlatform>();
    // Fireworks either side of the road, played by the win.
    for (float side : {-1.f, 1.f}) {
        auto* fx = Child(side < 0 ? "Fireworks L" : "Fireworks R", platformObject->transform(),
                         finish.position + finish.rotation * Vector3(side * (Width(finish) * 0.5f + 1), 0.5f, 0),
                         finish.rotation);
        auto* renderer = fx->AddComponent<ParticleSystemRenderer>();
        renderer->SetSharedMaterial(Tint("Particles/Additive", Color::white));
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startLifetime = MinMaxCurve(1.f, 1.6f);
        ps->main.startSpeed = MinMaxCurve(8.f, 14.f);
        ps->main.startSize = MinMaxCurve(0.3f, 0.6f);
        ps->main.startColor = MinMaxGradient(Color(1, 0.85f, 0.2f, 1), Color(1, 0.2f, 0.5f, 1));
        ps->main.gravityModifier = 0.6f;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // At 60 particles a second living at most 1.6 s, about 96 are alive at once, so this cap
        // is not reached.
        ps->main.maxParticles = 300;
        ps->emission.rateOverTime = 60;
        ps->shape.shapeType = ParticleSystemShapeType::Cone;
        ps->shape.angle = 20;
        ps->shape.rotation = Vector3(-90, 0, 0);  // straight up
        platform->particleFXs.push_back(ps);
    }
    auto* holder = SceneObject::Create("Win Volume Holder", &platformObject->transform());
    SceneObject* volume = TriggerBox("Win Volume", holder->transform(), finish, {Width(finish) + 4, 6, 3});
    auto* win = volume->AddComponent<CarVolumeWin>();
    win->predictCollider = predictSurface;
    return platform;
}

// The box is centred on the marker, reaching depth / 2 before and after it, whereas PlaceSlowdown
// starts its box at the marker.
RampModeCompleteTrigger* PlaceRampCompleteTrigger(Transform& parent, const TrackMarker& at, float depth) {
    SceneObject* o = TriggerBox("Ramp Complete Trigger", parent, at, {Width(at) + 4, 6, depth});
    auto* trigger = o->AddComponent<RampModeCompleteTrigger>();
    // A glowing frame over the deck's near edge.
    Visual("Goal", o->transform(), tm::Box(), Tint("Unlit/Transparent", Color(0.2f, 1, 0.4f, 0.35f)),
           {0, 0, -depth * 0.5f}, {Width(at) + 4, 6, 0.2f});
    // One road width to the side, 6 m up and 12 m past the box's far face. The rotation given here
    // is a placeholder that LookAt replaces.
    auto* point = Child("Camera Point", o->transform(), at.position + at.rotation * Vector3(Width(at), 6, depth * 0.5f + 12),
                        Quat::identity);
    point->transform().LookAt(at.position + at.rotation * Vector3(0, 1, 0));
    trigger->cameraPoint = &point->transform();
    return trigger;
}

// Stays level in the world and is centred on the given point, so it does not go through
// TriggerBox, which would lift it. The box is 2 m thick: its top face is 1 m above centre.y. The
// second component of size is the extent along z.
FalloutPlane* PlaceFalloutPlane(Transform& parent, Vector3 centre, Vector2 size) {
    auto* o = Child("Fallout Plane", parent, centre, Quat::identity);
    o->layer = GameLayers::IgnoreRaycast;
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({size.x, 2, size.y});
    box->SetIsTrigger(true);
    return o->AddComponent<FalloutPlane>();
}

SceneObject* PlaceFalloutGroup(Transform& levelRoot, const BuiltTrack& track, float below) {
    auto* group = SceneObject::Create("Fallout Group", &levelRoot);
    // The bounds start inside out, so the first point sets both of them.
    Vector3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const FollowPoint& p : track.followPoints) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    // Without follow points the bounds would stay inside out and give a meaningless size, so they
    // collapse onto the start.
    if (track.followPoints.empty()) lo = hi = track.start.position;
    constexpr float kMargin = 150;  // a car thrown off sideways still lands on it
    // The height comes from the lowest point alone. A track from x = -50 to 200 gives a centre at
    // 75 and a width of 250 + 300 = 550.
    const Vector3 centre((lo.x + hi.x) * 0.5f, lo.y - below, (lo.z + hi.z) * 0.5f);
    PlaceFalloutPlane(group->transform(), centre, {hi.x - lo.x + 2 * kMargin, hi.z - lo.z + 2 * kMargin});
    return group;
}

CarBoosterPlantform* PlaceBoostPad(Transform& parent, const TrackMarker& at, BoostPadSettings settings) {
    // Keeps 1 m of road free on each side but never exceeds 8 m: a 9 m road gets a 7 m pad, a 14 m
    // road an 8 m one.
    const float w = std::min(Width(at) - 2, 8.f);
    SceneObject* o = TriggerBox("Boost Pad", parent, at, {w, 2, settings.length});
    auto* pad = o->AddComponent<CarBoosterPlantform>();
    pad->isClampSpeed = settings.clampSpeed;
    pad->maxSpeed = settings.maxSpeed;
    auto* audio = o->AddComponent<AudioSource>();
    // May be null if the clip could not be created.
    audio->clip = BoostClip();
    audio->playOnAwake = false;
    audio->spatialBlend = 0;
    pad->audioSource = audio;
    // The box is 2 m high, so the road lies at local y = -1. The slab sits 3 cm above it and the
    // chevrons 6 cm, which keeps the surfaces from flickering through each other.
    Visual("Pad", o->transform(), tm::Box(), Tint("Unlit/Color", Color(1, 0.45f, 0.05f, 1)), {0, -0.97f, 0},
           {w, 0.04f, settings.length});
    // Chevrons pointing the way.
    for (int i = 0; i < 3; ++i)
        for (float side : {-1.f, 1.f})
            Visual("Chevron", o->transform(), tm::Box(), Tint("Unlit/Color", Color(1, 0.95f, 0.4f, 1)),
                   {side * w * 0.18f, -0.94f, (i - 1) * settings.length * 0.28f}, {w * 0.4f, 0.03f, 0.35f},
                   Quat::Euler(0, side * 35.f, 0));
    return pad;
}

CarVolumeSlowdown* PlaceSlowdown(Transform& parent, const TrackMarker& at, float depth, float maxSpeed) {
    // The box starts at the marker and runs `depth` along the road.
    TrackMarker middle = at;
    // TriggerBox centres the box on its marker, hence the shift by half the depth; a depth of 20
    // puts the centre 10 m ahead.
    middle.position = at.position + at.rotation * Vector3(0, 0, depth * 0.5f);
    SceneObject* o = TriggerBox("Slowdown", parent, middle, {Width(at) + 2, 5, depth});
    auto* slow = o->AddComponent<CarVolumeSlowdown>();
    slow->maxSpeed = maxSpeed;
    // Red and white bands across the road.
    const int bands = std::max(2, static_cast<int>(depth / 3));
    // One band for about every 3 m, at least two, each centred in an equal slice. A depth of 20
    // gives 6 bands 3.33 m apart, the first 1.67 m inside the near face, starting with red.
    for (int i = 0; i < bands; ++i)
        Visual("Band", o->transform(), tm::Box(),
               Tint("Unlit/Color", i % 2 ? Color(0.95f, 0.95f, 0.95f, 1) : Color(0.85f, 0.1f, 0.1f, 1)),
               {0, -2.47f, -depth * 0.5f + (i + 0.5f) * depth / bands}, {Width(at) - 1, 0.03f, 0.5f});
    return slow;
}

// Shared by the gravity and steering volumes, so T needs an `active` field. That flag is a setting
// of the volume component; the scene object itself stays enabled either way. The box runs from the
// marker straight ahead, not along a curve.
template <class T>
T* PlaceSwitch(const char* name, Transform& parent, const TrackMarker& at, float length, bool active, float height) {
    TrackMarker middle = at;
    middle.position = at.position + at.rotation * Vector3(0, 0, length * 0.5f);
    SceneObject* o = TriggerBox(name, parent, middle, {Width(at) + 4, height, length});
    auto* volume = o->AddComponent<T>();
    volume->active = active;
    return volume;
}

CarVolumeTriggerGravityBlend* PlaceGravityBlend(Transform& parent, const TrackMarker& at, float length, bool active,
                                                float height) {
    return PlaceSwitch<CarVolumeTriggerGravityBlend>("Gravity Blend Volume", parent, at, length, active, height);
}

CarVolumeTriggerSteerHelper* PlaceSteerHelper(Transform& parent, const TrackMarker& at, float length, bool active,
                                              float height) {
    return PlaceSwitch<CarVolumeTriggerSteerHelper>("Steer Helper Volume", parent, at, length, active, height);
}

// Only one of landingPlatform and completeTrigger is set, so callers have to expect null in the
// other. Run it once the track's colliders exist, because the checkpoints look for their ground
// straight away.
LevelTriggers PlaceLevelTriggers(Transform& levelRoot, const BuiltTrack& track, BrontixMode mode) {
    LevelTriggers t;
    t.checkPoints = PlaceCheckPoints(levelRoot, track);
    if (mode == BrontixMode::Ramp) t.completeTrigger = PlaceRampCompleteTrigger(levelRoot, track.finish);
    else t.landingPlatform = PlaceLandingPlatform(levelRoot, track.finish);
    t.falloutGroup = PlaceFalloutGroup(levelRoot, track);
    return t;
}

void PlaceStuntVolumes(Transform& levelRoot, const BuiltTrack& track, const TrackDescription& d, BrontixMode mode) {
    auto* holder = SceneObject::Create("Stunt Volumes", &levelRoot);
    Transform& parent = holder->transform();
    // Starts at 1, so the first piece never gets a volume.
    for (size_t i = 1; i < d.pieces.size(); ++i) {
        const TrackPiece& piece = d.pieces[i];
        TrackMarker at;
        // A piece without a path has no pose to place anything at, so it is passed over.
        if (!PieceStart(track, d, i, at)) continue;
        switch (piece.kind) {
            // The second piece qualifies from 80 m on. The pad's centre is 10 m in, so the default
            // 6 m pad covers metres 7 to 13.
            case TrackPieceKind::Straight:
                // A push out of the start onto a long straight, while the cars are still slow;
                // further on, at speed, it throws them off the next curve or past the next landing.
                if (mode == BrontixMode::Track && i == 1 && piece.length >= 80) PlaceBoostPad(parent, Along(at, 10));
                break;
            // Every car's gravity follows the path round the loop, whatever it was set to: that is
            // what holds it to the road upside down.
            case TrackPieceKind::Loop:
                // The height is the loop's diameter plus 6 m to spare: a radius of 10 gives 26.
                PlaceGravityBlend(parent, at, 2 * Mathf::PI * piece.radius, true, 2 * piece.radius + 6);
                break;
            case TrackPieceKind::WallRide:
                // Taller than the default 8 m, as the car climbs the wall here.
                PlaceSteerHelper(parent, at, piece.length, true, 14);
                break;
            default: break;
        }
    }
}

Flag* MakeFlag(Transform& parent) {
    auto* o = SceneObject::Create("Flag", &parent);
    o->layer = GameLayers::IgnoreRaycast;
    auto* flag = o->AddComponent<Flag>();
    flag->upOffset = 2.2f;
    flag->spriteFlag = Visual("Sprite", o->transform(), tm::Box(), Tint("Unlit/Transparent", Color::white),
                              {0, 0.35f, 0}, {0.9f, 0.6f, 0.01f});
    auto* name = SceneObject::Create("Name", &o->transform());
    name->transform().SetLocalPosition({0, -0.15f, 0});
    auto* text = name->AddComponent<TextMesh>();
    text->characterSize = 0.3f;
    flag->playerName = text;
    // Called last, once the sprite and the name text are bound to the flag.
    flag->Reset();
    return flag;
}

}  // namespace content
