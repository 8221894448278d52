/*
 * Builds the TruckTest scene: flat ground with a pit, walls, a straight, a jump ramp and a bank,
 * then truck 9 with its camera, controls and an event logger. RegisterTruckTestScene hands Build
 * to the scene manager under a name. Build reads the shared layout and stores the spawned truck,
 * and the accessors at the end give callers both, so that they work with the same positions the
 * scene was built from.
 */
#include "content/vehicle/TruckTestScene.hpp"

#include "content/vehicle/TruckRig.hpp"
#include "content/vehicle/VehicleMeshes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "game/foundation/config/AssetLists.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/foundation/config/NamedAsset.hpp"
#include "game/foundation/events/SO_EventChanel.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/vehicle/camera/KVDCameraController.hpp"

namespace content {
namespace {
using namespace eng;
namespace vm = vehiclemeshes;

TruckTestLayout places;
Ref<TruckVehicle> truck;

SO_EventChanel* Channel(const char* name) { return Resources::Load<SO_EventChanel>(name); }

// A static box whose top face is at topCentre: drawn and solid.
SceneObject* Slab(const char* name, Vector3 topCentre, Vector3 size, Color colour, Quaternion rotation = Quat::identity) {
    // Moves the centre half a thickness down the slab's own up axis, so the top face passes
    // through topCentre even when tilted. A level slab 0.1 thick with its top at 0.02 gets its
    // centre at -0.03.
    auto* o = SceneObject::Create(name);
    o->layer = GameLayers::Ground;
    o->transform().SetPositionAndRotation(topCentre - rotation * Vector3(0, size.y * 0.5f, 0), rotation);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetSharedMaterial(NamedAsset<PhysicMaterial>::Load("PhysicMaterial/Ground"));
    vm::Part("Mesh", o->transform(), vm::Box(), vm::Paint(name, colour), Vector3(0.f), size);
    return o;
}

// The pit has to lie inside the square, or one of the four ground sizes turns negative.
void BuildGround() {
    const float H = TruckTestLayout::kHalfSize;
    const Color grass(0.34f, 0.52f, 0.27f, 1), wall(0.6f, 0.58f, 0.55f, 1);
    const Vector3 pit = places.pitCentre;
    const float p = places.pitHalfSize;
    // The square with the pit left open.
    Slab("Ground West", {(-H + pit.x - p) * 0.5f, 0, 0}, {H + pit.x - p, 1, 2 * H}, grass);
    // With H 100, pit.x 20 and p 10, west covers x -100 to 10 (centre -45, width 110) and east 30
    // to 100 (centre 65, width 70).
    Slab("Ground East", {(H + pit.x + p) * 0.5f, 0, 0}, {H - pit.x - p, 1, 2 * H}, grass);
    // West and east already run the full depth, so north and south need just the pit's width and
    // nothing overlaps.
    Slab("Ground North", {pit.x, 0, (H + pit.z + p) * 0.5f}, {2 * p, 1, H - pit.z - p}, grass);
    Slab("Ground South", {pit.x, 0, (-H + pit.z - p) * 0.5f}, {2 * p, 1, H + pit.z - p}, grass);
    Slab("Pit Floor", {pit.x, places.pitFloor, pit.z}, {2 * p, 1, 2 * p}, Color(0.3f, 0.22f, 0.15f, 1));
    // Sides 0 and 1 run along x at z = -H and +H, sides 2 and 3 along z at x = -H and +H. The top
    // is at 3 and the wall 3 high, so it stands on the ground.
    for (int side = 0; side < 4; ++side) {
        float s = side % 2 ? 1.f : -1.f;
        bool alongX = side < 2;
        Vector3 at = alongX ? Vector3(0, 3, s * H) : Vector3(s * H, 3, 0);
        Vector3 size = alongX ? Vector3(2 * H, 3, 2) : Vector3(2, 3, 2 * H);
        Slab("Wall", at, size, wall);
    }
    // The long straight down the middle, marked.
    Slab("Straight", {0, 0.02f, 0}, {16, 0.1f, 2 * H - 20}, Color(0.28f, 0.28f, 0.3f, 1));
    // The jump: a ramp up to rampHeight on the straight.
    const float angle = 28;
    // The ramp's sloping length and the ground it covers: a height of 2 at 28 degrees gives about
    // 4.26 and 3.76.
    float length = places.rampHeight / std::sin(angle * Mathf::Deg2Rad);
    float run = length * std::cos(angle * Mathf::Deg2Rad);
    // Centred at half the height and half the run, so the low edge meets the ground at rampZ and
    // the high edge reaches rampHeight at rampZ + run.
    Slab("Jump Ramp", {0, places.rampHeight * 0.5f, places.rampZ + run * 0.5f}, {12, 0.6f, length},
         Color(0.85f, 0.45f, 0.1f, 1), Quat::Euler(-angle, 0, 0));
    // The bank: a steep slope rising to the left of a truck driving along +z.
    Slab("Bank", {places.bankStart.x - 8, 3.5f, places.bankStart.z + 90}, {18, 0.6f, 140}, Color(0.7f, 0.3f, 0.3f, 1),
         Quat::Euler(0, 0, -38));
}

void Build(Scene&) {
    auto* sun = SceneObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50, -30, 0));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;
    BuildGround();

    SceneObject* source = AssetLists::FindTemplate("Trucks/car_9");
    // Without the template the scene still has its ground and sun, but no truck, camera, controls
    // or logger.
    if (!source) {
        LogError("TruckTest: no truck template Trucks/car_9");
        return;
    }
    SceneObject* copy = Instantiate(*source, places.start, Quat::identity);
    // The waypoints are filled in before SetActive, so they are in place when the copy is switched
    // on.
    auto* line = copy->AddComponent<TruckTestWaypoints>();
    line->points = {places.waypoints[0], places.waypoints[1]};
    copy->SetActive(true);
    truck = copy->GetComponent<TruckVehicle>();
    if (!truck) return;
    auto* rig = BuildTruckCamera(truck->rb.Get());
    if (auto* cam = rig->cameraTransform ? rig->cameraTransform->sceneObject().GetComponent<Camera>() : nullptr) {
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.55f, 0.75f, 0.95f, 1);
    }
    BuildTruckControls(truck->input.Get());
    SceneObject::Create("TruckTest Log")->AddComponent<TruckTestLog>();
}

}  // namespace

// The flag keeps a repeated enable from subscribing twice and overwriting the handles that
// OnDisable needs. A channel that is not found is skipped.
void TruckTestLog::OnEnable() {
    if (subscribed_) return;
    subscribed_ = true;
    air_ = TrackLevelGlobalEvent::OnAirBone.Add([] { Log("TruckTest: airborne"); });
    fast_ = TrackLevelGlobalEvent::OnHighSpeed.Add([] { Log("TruckTest: high speed"); });
    if (auto* c = Channel("SO_TruckCrashChanel")) crash_ = c->Subscribe([] { Log("TruckTest: crashed"); });
    if (auto* c = Channel("SO_TruckEndCrashChanel")) righted_ = c->Subscribe([] { Log("TruckTest: righted"); });
}

void TruckTestLog::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    TrackLevelGlobalEvent::OnAirBone.Remove(air_);
    TrackLevelGlobalEvent::OnHighSpeed.Remove(fast_);
    // The channel is looked up by name again, not remembered, so the handle fits as long as that
    // name still leads to the same object.
    if (auto* c = Channel("SO_TruckCrashChanel")) c->Unsubscribe(crash_);
    if (auto* c = Channel("SO_TruckEndCrashChanel")) c->Unsubscribe(righted_);
}

// F raises the channel that BuildTruckTemplate gives the crash module as so_FlipChanel, so a flip
// can be requested from the keyboard.
void TruckTestLog::Update() {
    if (Input::GetKeyDown(KeyCode::F))
        if (auto* c = Channel("SO_FlipChanel")) c->Raise();
}

const TruckTestLayout& TruckTestPlaces() { return places; }
void RegisterTruckTestScene() { SceneManager::RegisterNamed("TruckTest", Build); }
// Filled by Build, so ask for it after TruckTest has loaded.
TruckVehicle* TruckTestTruck() { return truck.Get(); }

}  // namespace content
