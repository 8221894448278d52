/*
 * Assembles drivable trucks from boxes and cylinders, sized by one row of a spec table.
 * BuildTruckTemplate picks the row by number, puts the rigidbody, input and vehicle on the object,
 * then has BuildLooks add the solid shell and trim and BuildWheels add the colliders and drawn
 * wheels. The game modules come next, and the layer is set last so that it reaches the finished
 * tree. Event channels are shared by name: InstallTruckAssets registers them and the template
 * looks them up, so the install belongs first.
 */
#include "content/vehicle/TruckContent.hpp"

#include <memory>
#include <string>

#include "content/vehicle/VehicleMeshes.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/vehicle/TruckInput.hpp"
#include "engine/vehicle/TruckSpeedLimiter.hpp"
#include "engine/vehicle/TruckVehicle.hpp"
#include "engine/vehicle/TruckWheelModel.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/foundation/config/NamedAsset.hpp"
#include "game/foundation/events/SO_EventChanel.hpp"
#include "game/modes/free/Sensor.hpp"
#include "game/vehicle/truck/ModuleRotateVehicleCrash.hpp"
#include "game/vehicle/truck/NewTruckController.hpp"
#include "game/vehicle/truck/ResetTruckWhenOutRaceModule.hpp"
#include "game/vehicle/truck/TruckRaceModule.hpp"

namespace content {
namespace {
using namespace eng;
namespace vm = vehiclemeshes;

// Heavier trucks get more torque; the light ones are quicker off the line, the big ones faster on top.
const std::vector<TruckSpec> kTrucks = {
    //  n  mass  torque maxSpeed length width radius hue
    {1, 1800, 2600, 95, 4.0f, 2.1f, 0.75f, 0.00f},  {2, 1900, 2800, 100, 4.1f, 2.2f, 0.75f, 0.58f},
    {3, 1950, 2900, 105, 4.2f, 2.2f, 0.78f, 0.12f}, {4, 2300, 3400, 100, 4.6f, 2.4f, 0.85f, 0.30f},
    {5, 2000, 3000, 110, 4.3f, 2.2f, 0.78f, 0.75f}, {6, 2050, 3100, 115, 4.3f, 2.3f, 0.80f, 0.95f},
    {7, 2100, 3200, 112, 4.4f, 2.3f, 0.80f, 0.45f}, {8, 2600, 3900, 105, 4.8f, 2.5f, 0.88f, 0.08f},
    {9, 2200, 3300, 120, 4.4f, 2.3f, 0.80f, 0.62f}, {10, 2150, 3300, 125, 4.4f, 2.3f, 0.80f, 0.02f},
    {11, 2400, 3600, 118, 4.6f, 2.4f, 0.85f, 0.20f}, {12, 2000, 3200, 128, 4.2f, 2.2f, 0.78f, 0.85f},
    {13, 2500, 3900, 125, 4.7f, 2.5f, 0.86f, 0.52f}, {14, 2250, 3600, 135, 4.5f, 2.3f, 0.82f, 0.16f},
};

// BuildTruckTemplate picks these by index (0 crash, 1 end of crash, 2 cannot rotate, 3 flip), so a
// reordering here must be matched there.
constexpr const char* kChannels[] = {"SO_TruckCrashChanel", "SO_TruckEndCrashChanel",
                                     "SO_TruckCrashCanNotRotateChanel", "SO_FlipChanel"};

SO_EventChanel* Channel(const char* name) { return Resources::Load<SO_EventChanel>(name); }

// Creates a solid piece of the truck, centred in the parent's local space. The size goes to the
// collider and the mesh part, not to the object's scale. A null paint leaves out the mesh and
// keeps the collider, as the front bumper needs.
BoxCollider* Shell(Transform& parent, const char* name, Vector3 centre, Vector3 size, std::shared_ptr<Material> paint) {
    auto* o = SceneObject::Create(name, &parent);
    o->tag = "Vehicle";
    o->transform().SetLocalPosition(centre);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    if (paint) vm::Part("Mesh", o->transform(), vm::Box(), std::move(paint), Vector3(0.f), size);
    return box;
}

// Walks the whole subtree as it stands at the time of the call; children added afterwards keep
// their own layer.
void SetLayer(SceneObject& o, int layer) {
    o.layer = layer;
    for (auto* child : o.transform().children()) SetLayer(child->sceneObject(), layer);
}

// Places everything as fractions of the length and width, so one set of numbers fits each row of
// the table. Heights are fixed and do not grow with the truck.
void BuildLooks(const TruckSpec& s, Transform& root) {
    // Saturation and value are fixed, so the body colours of two trucks differ by hue alone.
    Color paint = Color::HSVToRGB(s.hue, 0.75f, 0.95f);
    auto body = vm::Paint("Truck Body " + std::to_string(s.number), paint);
    auto dark = vm::Paint("Truck Frame", Color(0.12f, 0.12f, 0.13f, 1));
    auto glass = vm::Paint("Truck Glass", Color(0.15f, 0.22f, 0.3f, 1));
    auto lamp = vm::Paint("Truck Lamp", Color(1, 0.95f, 0.7f, 1));
    auto tail = vm::Paint("Truck Tail", Color(0.9f, 0.08f, 0.05f, 1));
    const float L = s.length, W = s.width;
    // Chassis, cab over the front axle, bed behind it.
    Shell(root, "Chassis", {0, 0.45f, 0}, {W * 0.8f, 0.4f, L}, dark);
    // Hood and bed end flush with the chassis: 0.33 + 0.34 / 2 = 0.5 of the length in front, 0.32
    // + 0.36 / 2 = 0.5 behind. At length 4.4 the hood runs from z 0.704 to 2.2. Change a centre
    // and its size together.
    Shell(root, "Hood", {0, 0.95f, L * 0.33f}, {W, 0.55f, L * 0.34f}, body);
    Shell(root, "Cab", {0, 1.3f, -0.05f}, {W * 0.92f, 1.25f, L * 0.3f}, body);
    Shell(root, "Bed", {0, 0.95f, -L * 0.32f}, {W, 0.55f, L * 0.36f}, body);
    // The bumper is what breaks the arenas' props.
    Shell(root, "Front Bumper", {0, 0.55f, L * 0.5f + 0.15f}, {W * 0.9f, 0.3f, 0.2f}, nullptr)->sceneObject().tag = "collider";
    auto* looks = SceneObject::Create("Looks", &root);
    // The cab's front face is at L * 0.15 - 0.05 and the back of the glass at L * 0.15 - 0.01, so
    // the pane stands just clear of the cab and stays visible.
    vm::Part("Windscreen", looks->transform(), vm::Box(), glass, {0, 1.55f, L * 0.15f + 0.01f}, {W * 0.8f, 0.6f, 0.04f});
    // The cab's roof is at 1.3 + 1.25 / 2 = 1.925 and the bar's underside at 1.91, so the bar
    // sinks in slightly and shows no gap.
    vm::Part("Roof Lights", looks->transform(), vm::Box(), lamp, {0, 1.97f, 0.2f}, {W * 0.7f, 0.12f, 0.16f});
    // Lamps are 0.04 thick and centred 0.01 beyond the body's end, so they stick out 0.03 and do
    // not share a plane with the paint.
    for (float x : {-W * 0.35f, W * 0.35f}) {
        vm::Part("Head Lamp", looks->transform(), vm::Box(), lamp, {x, 1.0f, L * 0.5f + 0.01f}, {0.35f, 0.22f, 0.04f});
        vm::Part("Tail Lamp", looks->transform(), vm::Box(), tail, {x, 1.0f, -L * 0.5f - 0.01f}, {0.3f, 0.18f, 0.04f});
    }
    // The visible half of the Front Bumper, which has a collider but no mesh. Centre and size are
    // the same in both, so move or resize them together.
    vm::Part("Bull Bar", looks->transform(), vm::Box(), dark, {0, 0.55f, L * 0.5f + 0.15f}, {W * 0.9f, 0.3f, 0.2f});
    // A single spot in the middle serves both head lamps.
    auto* beam = SceneObject::Create("Head Light", &looks->transform());
    beam->transform().SetLocalPosition({0, 1.0f, L * 0.5f + 0.1f});
    auto* light = beam->AddComponent<Light>();
    light->type = LightType::Spot;
    light->range = 30;
    light->intensity = 1.5f;
}

// Fills vehicle.wheels in the order front left, front right, rear left, rear right. An odd index
// therefore means the right side, which the rim offset below relies on.
void BuildWheels(const TruckSpec& s, SceneObject& truck, TruckVehicle& vehicle) {
    auto tyre = vm::Paint("Truck Tyre", Color(0.08f, 0.08f, 0.08f, 1));
    auto rim = vm::Paint("Truck Rim", Color(0.75f, 0.75f, 0.78f, 1));
    const char* names[4] = {"Front 1", "Front 2", "Rear 1", "Rear 2"};
    // Worked for width 2.3, length 4.4 and radius 0.8: x = 1.15 + 0.2 = 1.35 and z = 2.2 - 0.72 =
    // 1.48. The tyre is 0.64 wide, so its inner face is at 1.03, a little inside the hood's side
    // at 1.15.
    const float x = s.width * 0.5f + s.wheelRadius * 0.25f;
    const float z = s.length * 0.5f - s.wheelRadius * 0.9f;
    const Vector3 spots[4] = {{-x, 0.35f, z}, {x, 0.35f, z}, {-x, 0.35f, -z}, {x, 0.35f, -z}};
    auto* wheels = SceneObject::Create("Wheels", &truck.transform());
    for (int i = 0; i < 4; ++i) {
        auto* w = SceneObject::Create(names[i], &wheels->transform());
        w->transform().SetLocalPosition(spots[i]);
        auto* c = w->AddComponent<WheelCollider>();
        c->radius = s.wheelRadius;
        c->mass = 60;
        // The first two spring figures below are multiples of the mass, which keeps their ratio to
        // the weight the same for light and heavy trucks: 25200 and 2880 at mass 1800, 36400 and
        // 4160 at 2600.
        c->suspensionDistance = 0.6f;
        // Soft and long: the truck bounces on landings instead of bottoming out.
        c->suspensionSpring = JointSpring{s.mass * 14.f, s.mass * 1.6f, 0.5f};
        c->forwardFriction = WheelFrictionCurve{0.4f, 1.2f, 0.8f, 0.7f, 1.f};
        c->sidewaysFriction = WheelFrictionCurve{0.25f, 1.1f, 0.6f, 0.8f, 1.f};
        c->forceAppPointDistance = s.wheelRadius * 0.6f;
        vehicle.wheels[size_t(i)] = c;
        // The drawn wheel is a sibling of its collider, not a child, and is tied to it through the
        // wheel pointer alone.
        auto* model = SceneObject::Create("Wheel Model", &wheels->transform());
        model->AddComponent<TruckWheelModel>()->wheel = c;
        float width = s.wheelRadius * 0.8f;
        vm::Part("Tyre", model->transform(), vm::Cylinder(14), tyre, Vector3(0.f),
                 {width, s.wheelRadius * 2, s.wheelRadius * 2});
        // The shift is towards the outside of the truck. Half the rim's width plus the shift is
        // 0.475 + 0.05 = 0.525 of the tyre's width, so the rim shows 0.025 beyond the outer face
        // and is sunk on the inner one.
        vm::Part("Rim", model->transform(), vm::Cylinder(8), rim, {i % 2 ? width * 0.05f : -width * 0.05f, 0, 0},
                 {width * 0.95f, s.wheelRadius * 1.1f, s.wheelRadius * 1.1f});
    }
}

}  // namespace

const std::vector<TruckSpec>& TruckSpecs() { return kTrucks; }

// Can be called again: a name already in the cache is left alone, so the channel that others have
// subscribed to is not replaced. The cache takes ownership of each new one.
void InstallTruckAssets() {
    auto& cache = Runtime::Current().resources();
    for (const char* name : kChannels)
        if (!cache.Find(name)) {
            auto channel = std::make_unique<SO_EventChanel>();
            channel->name = name;
            cache.Add(name, std::move(channel));
        }
}

void BuildTruckTemplate(SceneObject& truck, int number) {
    // Index 8 is the row numbered 9, the fallback for a number that is not in the table: 99 builds
    // truck 9, while 1 finds its own row.
    const TruckSpec* spec = &kTrucks[8];
    for (const auto& s : kTrucks)
        if (s.number == number) spec = &s;
    const TruckSpec& s = *spec;

    auto* body = truck.AddComponent<Rigidbody>();
    body->SetMass(s.mass);
    body->SetDrag(0.05f);
    body->SetAngularDrag(0.3f);
    // Low, under the axles: hard to tip, quick back on its wheels.
    body->SetCenterOfMass({0, -0.35f, 0.1f});
    auto* input = truck.AddComponent<TruckInput>();
    auto* vehicle = truck.AddComponent<TruckVehicle>();
    vehicle->rb = body;
    vehicle->input = input;
    vehicle->maxMotorTorque = s.torque;
    vehicle->maxSpeed = s.maxSpeed;
    // Brakes scale with the engine: a torque of 3300 gives 5280 for the brake and 9900 for the
    // handbrake.
    vehicle->maxBrakeTorque = s.torque * 1.6f;
    vehicle->handbrakeTorque = s.torque * 3;
    vehicle->maxSteerAngle = 32;
    BuildLooks(s, truck.transform());
    BuildWheels(s, truck, *vehicle);

    truck.AddComponent<NewTruckController>()->rb = body;
    // The module lives inside the wrapper component, hence the reference; settings made on a copy
    // would not reach the truck.
    auto& reset = truck.AddComponent<ResetTruckWhenOutRaceWrapper>()->module;
    reset.conditionObject = Resources::Load<ConditionTruckOutRace>("ConditionTruckOutRace");
    reset.resetTruckOnRaceObject = Resources::Load<ResetTruckWhenOutRace>("ResetTruckWhenOutRace");
    truck.AddComponent<TruckRaceModuleWrapper>()->module.maxSpeedInAir = 30;
    auto& crash = truck.AddComponent<ModuleRotateVehicleWrapper>()->module;
    // The same for each truck, unlike the torque curve below, whose last key grows with the mass:
    // 2200 * 30 = 66000.
    crash.rotateForce = 30000;
    // Strong enough to roll the truck off its roof against its own weight.
    crash.forceTorque = AnimationCurve{Keyframe{0, 0, 0, 0}, Keyframe{120, s.mass * 30, 0, 0}};
    crash.timeShowBtnReset = 3;
    crash.so_TruckCrashChanel = Channel(kChannels[0]);
    crash.so_TruckEndCrashChanel = Channel(kChannels[1]);
    crash.so_TruckCrashCanNotRotateChanel = Channel(kChannels[2]);
    crash.so_FlipChanel = Channel(kChannels[3]);
    truck.AddComponent<TruckSpeedLimiterWrapper>();
    truck.AddComponent<Sensor>();
    // Has to follow the last child built, so that shells, wheels and trim all get the vehicle
    // layer.
    SetLayer(truck, GameLayers::Vehicle);
}

}  // namespace content
