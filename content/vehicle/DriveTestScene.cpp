/*
 * Builds a test world of ground, runway, ramps, a wall and a stunt track, then puts a car on it
 * with a chase camera and a driving HUD. Build leaves the path points, the piece poses and the car
 * in file-level variables, which the accessor functions hand out after the scene has loaded. The
 * track has to be built before the car is placed, because the car receives its path points. Each
 * frame the keyboard driver handles the test keys and, if allowed, writes the car's inputs; on
 * quit it logs what the run did to the car.
 */
#include "content/vehicle/DriveTestScene.hpp"

#include "content/vehicle/DrivingRig.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/camera/CameraHandleManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/track/TrackBuilder.hpp"
#include "content/vehicle/VehicleContent.hpp"
#include "content/vehicle/VehicleMeshes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "game/vehicle/CarExplosion.hpp"
#include "game/vehicle/KVD_Skidmarks.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "engine/spline/SplineComputer.hpp"
#include "game/vehicle/KVDCarFollowPath.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/foundation/config/NamedAsset.hpp"
#include "game/vehicle/KVD_CarController.hpp"

namespace content {
namespace {
using namespace eng;
namespace vm = vehiclemeshes;

eng::Ref<KVD_CarController> driveTestCar;
DriveTestLayout places;
std::vector<FollowPoint> trackPoints;

// The stunt track: a straight, a banked curve, a jump with its landing, a loop and a wall ride.
void BuildStuntTrack() {
    TrackDescription d;
    d.name = "DriveTest Track";
    d.start = {-80, 0, -20};
    using K = TrackPieceKind;
    // The order must match DriveTestLayout::Piece, because pieceStart is filled by position in
    // this list: the sixth entry, the loop, is read back as pieceStart[Loop].
    d.pieces = {
        {.kind = K::Straight, .length = 100},
        {.kind = K::CurveLeft, .angle = 90, .radius = 50, .bank = 15},
        {.kind = K::Straight, .length = 50},
        {.kind = K::Jump, .length = 12, .gap = 16, .pitch = 15},
        {.kind = K::Landing, .length = 40, .checkpoint = true},
        {.kind = K::Loop, .radius = 12},
        {.kind = K::Straight, .length = 40},
        {.kind = K::WallRide, .length = 70, .angle = 90},
        {.kind = K::Straight, .length = 40},
        {.kind = K::Finish, .length = 30},
    };
    BuiltTrack track = BuildTrack(d);
    trackPoints = track.followPoints;
    // Bounded by both lengths, so a track with more pieces than the enum can't write past the
    // array. A piece without a spline keeps its default pose and doesn't shift the others.
    for (size_t i = 0; i < track.pieces.size() && i < DriveTestLayout::PieceCount; ++i) {
        auto* path = track.pieces[i]->GetComponent<SplineComputer>();
        if (!path) continue;
        SplineSample s = path->spline.Evaluate(0.0);
        // The sample at 0 is the entry of the piece. Passing its up vector keeps the bank of the
        // road in the pose.
        places.pieceStart[i] = {s.position, Quat::LookRotation(s.forward, s.up)};
    }
    places.finish = {track.finish.position, track.finish.rotation};
    // A follow volume at the entry of every piece the car cannot take on its own.
    for (int piece : {DriveTestLayout::Curve, DriveTestLayout::Jump, DriveTestLayout::Loop, DriveTestLayout::WallRide}) {
        const auto& at = places.pieceStart[piece];
        auto* volume = SceneObject::Create("Follow Volume", &track.root->transform());
        // The offset is turned into the piece's own frame: 1.5 m off the road and 2 m in. With a
        // depth of 3 m the box reaches from 0.5 to 3.5 m past the entry.
        volume->transform().SetPositionAndRotation(at.position + at.rotation * Vector3(0, 1.5f, 2), at.rotation);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize({14, 4, 3});
        // A trigger, so the car passes through instead of hitting it.
        box->SetIsTrigger(true);
        volume->AddComponent<KVDCarFollowPath>();
    }
}

// A static box whose top face is the given height: drawn and solid.
SceneObject* Slab(const char* name, Vector3 topCentre, Vector3 size, Color colour, int layer, const char* material,
                  Quaternion rotation = Quat::identity) {
    auto* o = SceneObject::Create(name);
    o->layer = layer;
    // Moves from the top face to the centre along the slab's own up, so a tilted slab still has
    // its top centre where the caller asked. A flat slab 1 m thick with its top at 0 is centred at
    // -0.5.
    o->transform().SetPositionAndRotation(topCentre - rotation * Vector3(0, size.y * 0.5f, 0), rotation);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetSharedMaterial(NamedAsset<PhysicMaterial>::Load(material));
    vm::Part("Mesh", o->transform(), vm::Box(), vm::Paint(name, colour), Vector3(0.f), size);
    return o;
}

void Build(Scene&) {
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;

    // The top lies 2 cm below the runway, so the two surfaces don't flicker where they overlap.
    Slab("Grass", {0, -0.02f, 0}, {3000, 1, 3000}, Color(0.32f, 0.55f, 0.25f, 1), GameLayers::Ground,
         "PhysicMaterial/Ground");
    const float L = DriveTestLayout::kStraightLength;
    // Centred at z 1450 with a length of 3000, it runs from -50 to 2950, which leaves 50 m of road
    // behind the start.
    Slab("Runway", {0, 0, L * 0.5f - 50}, {24, 1, L}, Color(0.24f, 0.24f, 0.26f, 1), GameLayers::Track,
         "PhysicMaterial/Track");
    auto* stripes = SceneObject::Create("Stripes");
    for (int i = 0; i < 30; ++i)
        vm::Part("Stripe", stripes->transform(), vm::Box(), vm::Paint("Stripe", Color::white),
                 {0, 0.005f, float(i) * 100.f}, {0.3f, 0.01f, 6});
    // Ramps beside the runway: a gentle one, a 1.2 m kicker and a landing.
    const float rx = DriveTestLayout::kRampX;
    Slab("Pad", {rx, 0, 250}, {20, 1, 600}, Color(0.3f, 0.3f, 0.32f, 1), GameLayers::Track, "PhysicMaterial/Track");
    // Half the 12 m length times the sine of 5.7 degrees is about 0.6, the same as the height of
    // the top centre. The low edge therefore meets the pad and the high edge stands near 1.2 m.
    // Change length, angle and height together.
    Slab("Ramp Low", {rx, 0.6f, 60}, {10, 0.4f, 12}, Color(0.8f, 0.5f, 0.15f, 1), GameLayers::Track,
         "PhysicMaterial/Track", Quat::Euler(-5.7f, 0, 0));
    // The same sum gives 4 m times sine 17, about 1.17, so the low edge is some 3 cm above the pad
    // and the lip near 2.4 m.
    Slab("Kicker", {rx, 1.2f, 160}, {10, 0.4f, 8}, Color(0.85f, 0.2f, 0.15f, 1), GameLayers::Track,
         "PhysicMaterial/Track", Quat::Euler(-17, 0, 0));

    // Something to crash into: a wall along the left of the runway, facing it.
    Slab("Crash Wall", {DriveTestLayout::kWallX, 1.6f, 60}, {1, 1.6f, 160}, Color(0.62f, 0.6f, 0.56f, 1),
         GameLayers::Default, "PhysicMaterial/Ground");

    // Must run before the car is set up below, since it fills trackPoints.
    BuildStuntTrack();

    SceneObject* source = Templates::Find("car_9");
    // Without the template the world still loads, but with no car, camera or HUD, and driveTestCar
    // isn't set.
    if (!source) return;
    Vector3 start(0, 0.6f, 0);
    SceneObject* carObject = Instantiate(*source, start, Quat::identity);
    carObject->SetActive(true);
    auto* car = carObject->GetComponent<KVD_CarController>();
    if (!car) return;
    FitWheels(*car, "Wheel_01");
    // PutBackOnRoad looks for the nearest of these points; with none it rights the car where it
    // stands.
    car->points = trackPoints;
    driveTestCar = car;
    auto* driver = SceneObject::Create("Keyboard Driver")->AddComponent<KeyboardCarDriver>();
    driver->car = car;
    driver->startPosition = start;
    // The HUD built below drives the car. With this on, the driver would overwrite the input
    // fields each frame as well.
    driver->drive = false;
    KVD_Settings::Instance().controllerType = KVD_Settings::ControllerType::Mobile;
    auto* rig = BuildChaseCamera(car);
    // BuildChaseCamera has just set this camera with a skybox; the flat sky colour replaces it, so
    // this must come after that call.
    if (auto* cam = CameraHandleManager::camera.Get()) {
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
    }
    (void)rig;
    BuildDrivingHud(car);
}
}  // namespace

// Reset, explosion, engine toggle and squeal tracking come before the drive check, so they keep
// working while the HUD has the controls.
void KeyboardCarDriver::Update() {
    auto* c = car.Get();
    if (!c) return;
    if (Input::GetKeyDown(KeyCode::R)) PutBackOnRoad();
    if (Input::GetKeyDown(KeyCode::X))
        if (auto* child = c->transform().Find("CarExplosion"))
            if (auto* explosion = child->sceneObject().GetComponent<CarExplosion>()) {
                // The object is activated before playing, as it may be kept inactive until needed.
                // Without the child or its component the key does nothing.
                child->sceneObject().SetActive(true);
                explosion->PlayDelayed(0);
            }
    if (Input::GetKeyDown(KeyCode::I)) {
        if (c->engineRunning) c->KillEngine();
        else c->StartEngine();
    }
    // Missing wheels, wheels without a sound source and silent sources are skipped. The maximum is
    // kept over the whole run for the log on quit.
    for (auto& w : {c->FrontLeftWheelCollider, c->FrontRightWheelCollider, c->RearLeftWheelCollider,
                    c->RearRightWheelCollider})
        if (auto* skid = w ? w->audioSource.Get() : nullptr; skid && skid->isPlaying())
            loudestSqueal = std::max(loudestSqueal, skid->volume);
    if (!drive) return;
    bool gas = Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::UpArrow);
    bool brake = Input::GetKey(KeyCode::S) || Input::GetKey(KeyCode::DownArrow);
    // Opposite keys cancel out: D and A held together give 0, which eases the wheel back to
    // centre.
    float wanted = float(Input::GetKey(KeyCode::D) || Input::GetKey(KeyCode::RightArrow)) -
                   float(Input::GetKey(KeyCode::A) || Input::GetKey(KeyCode::LeftArrow));
    float dt = Time::deltaTime();
    // Full lock in half a second, back to centre faster, as the touch buttons do.
    steer = Mathf::MoveTowards(steer, wanted, dt * (wanted == 0 || wanted * steer < 0 ? 5.f : 2.f));
    c->gasInput = gas ? 1.f : 0.f;
    c->brakeInput = brake ? 1.f : 0.f;
    c->handbrakeInput = Input::GetKey(KeyCode::Space) ? 1.f : 0.f;
    // On a followed path the steering moves the car sideways along the path instead of turning the
    // wheels, so handSteerInput is left as it was.
    if (c->isFollowingPath) c->UpdateLateralOffset(steer);
    else c->handSteerInput = steer;
}

void KeyboardCarDriver::OnApplicationQuit() {
    auto* c = car.Get();
    if (!c) return;
    // The straight-line distance from the start, not the length driven: a run that ends back at
    // the start logs about 0.
    float travelled = Vec3::Distance(c->transform().position(), startPosition);
    Log("DriveTest car travelled " + std::to_string(static_cast<int>(travelled)) + " m, speed " +
        std::to_string(static_cast<int>(c->speed)) + " km/h");
    auto* marks = KVD_Settings::SkidmarksInstance();
    char line[160];
    std::snprintf(line, sizeof line, "DriveTest car dent %.3f m, skid marks %d, loudest squeal %.2f", LargestDent(*c),
                  marks ? marks->numMarks : 0, loudestSqueal);
    Log(line);
}

// Filters are paired with their rest shapes by index, and so are the vertices, so both lists must
// keep their order. The shorter length bounds each loop, and a car with nothing to compare gives
// 0.
float KeyboardCarDriver::LargestDent(const KVD_CarController& car) {
    float largest = 0;
    for (size_t i = 0; i < car.deformableMeshFilters.size() && i < car.originalMeshData.size(); ++i) {
        auto* filter = car.deformableMeshFilters[i].Get();
        if (!filter || !filter->sharedMesh) continue;
        const auto& now = filter->sharedMesh->vertices();
        const auto& rest = car.originalMeshData[i];
        for (size_t v = 0; v < now.size() && v < rest.size(); ++v)
            largest = std::max(largest, Vec3::Distance(now[v], rest[v]));
    }
    return largest;
}

void KeyboardCarDriver::PutBackOnRoad() {
    auto* c = car.Get();
    if (!c || !c->rigid) return;
    Vector3 position = startPosition;
    Quaternion rotation = startRotation;
    // Called before pointIndex is read, so the test below uses the point nearest to where the car
    // is now.
    c->FindClosestPoint();
    // The empty check has to come first, as it guards the indexing. Beyond 30 m the car is not
    // carried to the track: one that rolled over 50 m away is righted on the spot.
    bool nearPath = !c->points.empty() &&
                    Vec3::Distance(c->points[size_t(c->pointIndex)].position, c->rigid->position()) < 30;
    if (nearPath) {
        const FollowPoint& p = c->points[size_t(c->pointIndex)];
        // Lifted 1 m along the point's own up, which on a bank or in a loop is away from the road
        // surface rather than straight up.
        position = p.position + p.rotation * Vector3(0, 1, 0);
        rotation = p.rotation;
    } else {
        // Upright where it is, facing the way it faced.
        position = c->rigid->position() + Vector3(0, 1.5f, 0);
        // Flattening the forward vector drops pitch and roll. A car standing on its nose leaves
        // almost no length, hence no usable heading, and takes startRotation instead.
        Vector3 forward = Vec3::ProjectOnPlane(c->transform().forward(), Vec3::up);
        rotation = glm::length(forward) > 0.1f ? Quat::LookRotation(forward) : startRotation;
    }
    c->rigid->SetPosition(position);
    c->rigid->SetRotation(rotation);
    // Old speed and spin would otherwise carry on from the new place.
    c->rigid->SetVelocity(Vector3(0.f));
    c->rigid->SetAngularVelocity(Vector3(0.f));
    // Path following and a changed gravity step belong to the place the car has left, so both are
    // reset with the move.
    c->isFollowingPath = false;
    c->gravityTimeStep = KVD_CarController::standardGravityTimeStep;
}

// Goes straight to the pose that LateUpdate eases toward. Useful after the target is set or moved
// far, when easing would sweep the camera across the scene.
void CarFollowCamera::Snap() {
    auto* t = target.Get();
    if (!t) return;
    Vector3 f = Vec3::ProjectOnPlane(t->forward(), Vec3::up);
    // The last heading is kept while the target points almost straight up or down, where the
    // flattened vector has no clear direction.
    if (glm::length(f) > 0.1f) heading_ = glm::normalize(f);
    transform().SetPosition(t->position() - heading_ * distance + Vec3::up * height);
    transform().LookAt(t->position() + Vec3::up * 0.8f);
}

void CarFollowCamera::LateUpdate() {
    auto* t = target.Get();
    if (!t) return;
    Vector3 f = Vec3::ProjectOnPlane(t->forward(), Vec3::up);
    // The share covered per frame grows with frame time: at 60 frames a second and damping 4 it is
    // about 0.07. The clamp keeps a frame longer than a quarter second from overshooting. Position
    // below uses twice the rate, so it settles sooner than the heading.
    if (glm::length(f) > 0.1f) heading_ = Vec3::Slerp(heading_, glm::normalize(f), Mathf::Clamp01(Time::deltaTime() * damping));
    Vector3 wanted = t->position() - heading_ * distance + Vec3::up * height;
    transform().SetPosition(Vec3::Lerp(transform().position(), wanted, Mathf::Clamp01(Time::deltaTime() * damping * 2)));
    transform().LookAt(t->position() + Vec3::up * 0.8f);
}

// Only stores the builder under its name; the world is made when that scene is loaded.
void RegisterDriveTestScene() { SceneManager::RegisterNamed("DriveTest", Build); }

KVD_CarController* DriveTestCar() { return driveTestCar.Get(); }
const DriveTestLayout& DriveTestPlaces() { return places; }

}  // namespace content
