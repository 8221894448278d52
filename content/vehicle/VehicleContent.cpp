/*
 * Builds the cars out of code: particle, sound, friction and wheel templates first, then one
 * template per car from a row of the model table. InstallVehicleParts has to run before
 * BuildCarTemplate, because the body colliders load a physic material by name that it registers.
 * BuildCarTemplate hangs meshes, colliders, exhaust and wheel colliders under one root and records
 * them in the CarVisualKeeper and the controller. It leaves the wheel slots empty. FitWheels later
 * fills those slots with copies of a wheel template and ties each copy to its wheel collider,
 * relying on the same front-left, front-right, rear-left, rear-right order.
 */
#include "content/vehicle/VehicleContent.hpp"

#include <cmath>
#include <string>

#include "content/track/TrackBuilder.hpp"
#include "content/vehicle/CarInteractionContent.hpp"
#include "content/vehicle/CarSounds.hpp"
#include "content/vehicle/VehicleMeshes.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/render/LensFlare.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "game/character/CarInteractable.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/foundation/config/NamedAsset.hpp"
#include "game/foundation/audio/AudioUtility.hpp"
#include "game/vehicle/CarExplosion.hpp"
#include "game/vehicle/CarVisualKeeper.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_CarDamageAudio.hpp"
#include "game/vehicle/KVD_Exhaust.hpp"
#include "game/vehicle/KVD_Skidmarks.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/SparkSlidingParticle.hpp"
#include "game/vehicle/TurboController.hpp"
#include "game/vehicle/WheelVisual.hpp"

namespace content {
namespace {
using namespace eng;
namespace vm = vehiclemeshes;

// Heavier cars get more torque; faster ones too, so every car reaches its top speed on the flat.
const std::vector<CarModel> kCars = {
    //  n  mass   torque maxspeed brake  length width height radius style hue
    {1, 1150, 3900, 175, 1800, 3.9f, 1.70f, 1.40f, 0.32f, 2, 0.00f},
    {2, 1250, 4400, 185, 1900, 4.2f, 1.75f, 1.38f, 0.33f, 0, 0.58f},
    {3, 1200, 4600, 195, 1900, 4.1f, 1.78f, 1.30f, 0.33f, 1, 0.12f},
    {4, 1450, 4900, 180, 2200, 4.6f, 1.85f, 1.55f, 0.36f, 3, 0.30f},
    {5, 1300, 5100, 200, 2000, 4.3f, 1.80f, 1.36f, 0.34f, 0, 0.75f},
    {6, 1250, 5300, 210, 2100, 4.2f, 1.82f, 1.28f, 0.34f, 1, 0.95f},
    {7, 1350, 5500, 205, 2100, 4.4f, 1.82f, 1.40f, 0.34f, 2, 0.45f},
    {8, 1550, 6000, 195, 2400, 4.8f, 1.90f, 1.60f, 0.37f, 3, 0.08f},
    {9, 1300, 5600, 220, 2000, 4.3f, 1.80f, 1.35f, 0.34f, 0, 0.62f},
    {10, 1200, 5500, 225, 2000, 4.2f, 1.82f, 1.26f, 0.34f, 1, 0.02f},
    {11, 1400, 6100, 215, 2200, 4.5f, 1.85f, 1.38f, 0.35f, 0, 0.20f},
    {12, 1150, 5300, 230, 2000, 4.1f, 1.80f, 1.24f, 0.33f, 1, 0.85f},
    {13, 1500, 6500, 225, 2400, 4.7f, 1.88f, 1.42f, 0.36f, 0, 0.52f},
    {14, 1250, 6100, 240, 2200, 4.3f, 1.85f, 1.22f, 0.34f, 1, 0.16f},
};

constexpr int kExplodingCar = 9;   // the template that carries its own "CarExplosion" child
constexpr float kSuspension = 0.15f;  // what the wheel set-up gives every car
constexpr float kWheelY = -0.1f;      // wheel centres below the car's origin

// Saturation and brightness are fixed, so the models differ in hue alone: hue 0 gives the red
// (0.85, 0.21, 0.21).
Color Body(float hue) { return Color::HSVToRGB(hue, 0.75f, 0.85f); }

// Recurses through the children that exist at the time of the call, so it has to run after the
// hierarchy is built; anything attached later keeps its own layer.
void SetLayer(SceneObject& o, int layer) {
    o.layer = layer;
    for (auto* child : o.transform().children()) SetLayer(child->sceneObject(), layer);
}

// A box collider on an object of its own with no renderer: the object's local position places it
// and the box carries the size, so the parent needs no scale.
BoxCollider* Shell(Transform& parent, const char* name, Vector3 centre, Vector3 size) {
    auto* o = SceneObject::Create(name, &parent);
    o->tag = "Vehicle";
    o->transform().SetLocalPosition(centre);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

// --- effects and sounds ---

void AddLoop(const std::string& name, double seconds, double (*sample)(double t)) {
    // A name that is already in the resources is left alone, so a second install neither rebuilds
    // the samples nor replaces a clip in use.
    if (Runtime::Current().resources().Find(name)) return;
    const int rate = 22050;
    int frames = static_cast<int>(seconds * rate);
    auto clip = AudioClip::Create(name, frames, 1, rate);
    if (!clip) return;
    std::vector<float> pcm(static_cast<size_t>(frames));
    // The sample function gets the time in seconds, not the frame number: 0.5 s at 22050 Hz is
    // 11025 frames, and frame 11024 is sampled just short of t = 0.5, where the loop starts over.
    for (int i = 0; i < frames; ++i) pcm[size_t(i)] = static_cast<float>(sample(double(i) / rate));
    clip->SetData(pcm, 0);
    Runtime::Current().resources().Add(name, std::move(clip));
}

// Tyre squeal: a wavering high tone over noise; whole cycles over the clip so it loops.
double SquealAsphalt(double t) {
    double wobble = std::sin(6.283185307 * 8 * t);
    // The wobble shifts the phase by up to 0.75 of a cycle, which swings the pitch about 38 Hz
    // either side of 1400. In a 0.5 s clip that makes 700 tone cycles and 4 wobble cycles, both
    // whole, so changing either frequency or the length can put a click at the seam.
    double tone = std::sin(6.283185307 * (1400 * t + 6 * wobble / 8));
    double noise = std::sin(t * 91357.0) * std::sin(t * 52711.0);
    // The weights add up to 0.5, so the samples stay within half of full scale.
    return 0.35 * tone + 0.15 * noise;
}
// Grass has no steady tone: two sines are multiplied, and a third bends the phase of one of them
// to break up the pattern. The result stays within 0.4 of zero.
double RumbleGrass(double t) {
    double noise = std::sin(t * 7919.0) * std::sin(t * 3571.0 + std::sin(t * 613.0));
    return 0.4 * noise;
}

// Particles on `o`, drawn with their own material of `shader`.
ParticleSystem* AddParticles(SceneObject* o, Color from, Color to, float rate, float size, float speed, float lifetime,
                             const char* shader) {
    auto* renderer = o->AddComponent<ParticleSystemRenderer>();
    // A new material per call, so recolouring one effect does not touch another that uses the same
    // shader.
    auto material = std::make_shared<Material>(shader);
    material->SetColor(Color::white);
    renderer->SetSharedMaterial(material);
    auto* ps = o->AddComponent<ParticleSystem>();
    // Lifetime, speed and size are each picked between a fraction of the given value and the value
    // itself, so the arguments are upper limits: a lifetime of 0.9 gives 0.54 to 0.9 s.
    ps->main.startLifetime = MinMaxCurve(lifetime * 0.6f, lifetime);
    ps->main.startSpeed = MinMaxCurve(speed * 0.5f, speed);
    ps->main.startSize = MinMaxCurve(size * 0.6f, size);
    ps->main.startColor = MinMaxGradient(from, to);
    // World space leaves the particles where they were emitted while the car drives on; the
    // exhaust flame overrides this.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // Above what the effects here need at once: the explosion's smoke, at 18 a second living up to
    // 3.5 s, keeps about 63 alive, and its fire bursts 80.
    ps->main.maxParticles = 200;
    // A rate of 0 is valid and means that nothing comes out over time, which the burst and spark
    // effects use.
    ps->emission.rateOverTime = rate;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.15f;
    return ps;
}

// Returns the template so that the caller can go on to change it, as the spark effects do.
SceneObject* ParticleTemplate(const char* name, Color from, Color to, float rate, float size, float speed,
                              float lifetime, const char* shader) {
    SceneObject* o = Templates::Create(name);
    AddParticles(o, from, to, rate, size, speed, lifetime, shader);
    return o;
}

// A pipe at the back that spits flames backwards: particles with their emission off until the
// exhaust turns them on, a flame light and a glare, both off until then.
void AddExhaust(Transform& parent, Vector3 at) {
    auto* pipe = SceneObject::Create("Exhaust", &parent);
    pipe->transform().SetLocalPosition(at);
    // Half a turn about y points the pipe's +z to the rear of the car, so the flame light at z =
    // 0.3 sits behind the pipe, not inside the body.
    pipe->transform().SetLocalRotation(Quat::Euler(0, 180, 0));
    auto* exhaust = pipe->AddComponent<KVD_Exhaust>();
    exhaust->flameColor = Color(1, 0.55f, 0.15f, 1);
    exhaust->boostFlameColor = Color(0.35f, 0.6f, 1, 1);
    ParticleSystem* flame = AddParticles(pipe, Color(1, 0.75f, 0.3f, 1), Color(1, 0.4f, 0.1f, 1), 90, 0.22f, 4,
                                         0.12f, "Particles/Additive");
    // In local space the flame moves with the pipe; in world space a fast car would leave it
    // behind as a trail.
    flame->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    flame->shape.shapeType = ParticleSystemShapeType::Cone;
    flame->shape.angle = 8;
    flame->shape.radius = 0.04f;
    flame->emission.enabled = false;
    exhaust->flame = flame;
    auto* lightObject = SceneObject::Create("Flame Light", &pipe->transform());
    lightObject->transform().SetLocalPosition({0, 0, 0.3f});
    auto* light = lightObject->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 3;
    light->intensity = 0;
    lightObject->SetActive(false);
    exhaust->flameLight = light;
    auto* glare = SceneObject::Create("Lens Flare", &pipe->transform());
    exhaust->lensFlare = glare->AddComponent<LensFlare>();
    glare->SetActive(false);
}

// A disarmed explosion: fire at once, smoke a little later, the explosion sound, and the burnt
// look for the car's renderers.
SceneObject* BuildExplosion(Transform* parent) {
    // With a parent it becomes a child of that car, without one a template of its own. Either way
    // the target is not set here: the caller has to point the returned explosion at a controller,
    // as BuildCarTemplate does.
    SceneObject* o = parent ? SceneObject::Create("CarExplosion", parent) : Templates::Create("CarExplosion");
    // Switched off before the components go on, so they are all added to an inactive object.
    o->SetActive(false);
    auto* explosion = o->AddComponent<CarExplosion>();
    explosion->material = vm::Paint("Burnt", Color(0.07f, 0.06f, 0.055f, 1));
    explosion->smokePlayDelayed = 0.6f;
    auto* fire = SceneObject::Create("Fire", &o->transform());
    // The rate is 0 because all the fire comes from the single burst of 80 particles at time 0;
    // looping is off so that it does not repeat.
    ParticleSystem* burst = AddParticles(fire, Color(1, 0.85f, 0.35f, 1), Color(1, 0.3f, 0.05f, 1), 0, 1.1f, 6, 0.8f,
                                         "Particles/Additive");
    burst->main.loop = false;
    burst->main.duration = 1;
    burst->main.playOnAwake = false;
    burst->shape.radius = 0.8f;
    burst->emission.bursts = {{0, 80}};
    explosion->explosionFXs.emplace_back(burst);
    auto* smokeObject = SceneObject::Create("Smoke", &o->transform());
    ParticleSystem* smoke = AddParticles(smokeObject, Color(0.12f, 0.11f, 0.1f, 0.7f), Color(0.3f, 0.3f, 0.3f, 0.5f),
                                         18, 2.4f, 1.6f, 3.5f, "Particles/Standard Unlit");
    // Unlike the fire, the smoke keeps the looping setting it was created with and emits steadily
    // once it is played.
    smoke->main.playOnAwake = false;
    smoke->shape.radius = 0.7f;
    explosion->smokeFXs.emplace_back(smoke);
    auto* sfx = o->AddComponent<AudioSource>();
    sfx->clip = Resources::Load<AudioClip>("sfx_explosion");
    sfx->playOnAwake = false;
    // Fully positional: the sound is at full volume within 10 units and fades with distance from
    // there.
    sfx->spatialBlend = 1;
    sfx->minDistance = 10;
    sfx->maxDistance = 150;
    AudioUtility::SetAudioGroup(*sfx, AudioGroup::Car);
    explosion->sfx = sfx;
    return o;
}

// Creates the templates under fixed names, which are how other code finds them, so renaming one
// here means renaming it wherever it is looked up.
void InstallEffects() {
    AddLoop("sfx_skid_asphalt", 0.5, SquealAsphalt);
    AddLoop("sfx_skid_grass", 0.5, RumbleGrass);

    ParticleTemplate("FX_TyreSmoke", Color(0.85f, 0.85f, 0.85f, 0.3f), Color(0.6f, 0.6f, 0.6f, 0.2f), 10, 0.5f, 0.6f,
                     0.9f, "Particles/Standard Unlit");
    ParticleTemplate("FX_GroundDust", Color(0.55f, 0.45f, 0.3f, 0.6f), Color(0.4f, 0.33f, 0.2f, 0.4f), 40, 0.7f, 1.2f,
                     0.9f, "Particles/Standard Unlit");
    SceneObject* contact = ParticleTemplate("FX_ContactSpark", Color(1, 0.8f, 0.3f, 1), Color(1, 0.5f, 0.1f, 1), 0,
                                            0.08f, 5, 0.4f, "Particles/Additive");
    // Turned into a one-shot of 25 sparks that waits to be played.
    if (auto* ps = contact->GetComponent<ParticleSystem>()) {
        ps->main.loop = false;
        ps->main.duration = 0.5f;
        ps->main.playOnAwake = false;
        ps->emission.bursts = {{0, 25}};
    }
    SceneObject* sliding = ParticleTemplate("FX_SlidingSpark", Color(1, 0.85f, 0.4f, 1), Color(1, 0.45f, 0.1f, 1), 0,
                                            0.06f, 2, 0.3f, "Particles/Additive");
    if (auto* ps = sliding->GetComponent<ParticleSystem>()) {
        // The sparks leave along a line instead of from a ball. With a rate of 0 the system emits
        // nothing over time by itself; SparkSlidingParticle is handed the system to work with.
        ps->shape.shapeType = ParticleSystemShapeType::Edge;
        sliding->AddComponent<SparkSlidingParticle>()->ps = ps;
    }

    SceneObject* skid = Templates::Create("KVD_Skidmarks");
    skid->AddComponent<MeshFilter>();
    auto material = std::make_shared<Material>("Unlit/Transparent");
    material->SetColor(Color::white);
    // A higher queue draws later, so the marks go over the cars' blob shadows, which use 2900.
    material->SetRenderQueue(3000);
    skid->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    skid->AddComponent<KVD_Skidmarks>();
    // Last: it loads the vehicle settings, which look up the templates above by name.
    InstallCarSounds();
}

void InstallPhysicMaterials() {
    // Registers a material only when the name is still free, so materials already handed out stay
    // the ones in the registry. Static and dynamic friction get the same value.
    auto registerOnce = [](const char* name, float friction) {
        if (NamedAsset<PhysicMaterial>::Load(name)) return;
        auto m = std::make_shared<PhysicMaterial>(name);
        m->staticFriction = m->dynamicFriction = friction;
        NamedAsset<PhysicMaterial>::Register(name, std::move(m));
    };
    // The track builder's material, so the wheels know the track pieces by it.
    if (!NamedAsset<PhysicMaterial>::Load("PhysicMaterial/Track"))
        NamedAsset<PhysicMaterial>::Register("PhysicMaterial/Track", TrackPhysicMaterial());
    registerOnce("PhysicMaterial/Ground", 0.8f);
    registerOnce("PhysicMaterial/Vehicle", 0.3f);
}

// --- wheels ---

struct WheelLook {
    // Also the name of the template, and so what FitWheels has to be given.
    const char* name;
    Color rim;
    // Radius and width are in the car's units; BuildWheelTemplate turns them into scales for a
    // unit cylinder.
    float radius;
    float width;
};
const WheelLook kWheels[] = {
    {"Wheel_01", Color(0.78f, 0.78f, 0.8f, 1), 0.34f, 0.24f}, {"Wheel_02", Color(0.12f, 0.12f, 0.13f, 1), 0.34f, 0.26f},
    {"Wheel_03", Color(0.85f, 0.68f, 0.2f, 1), 0.35f, 0.25f}, {"Wheel_04", Color(0.75f, 0.1f, 0.1f, 1), 0.34f, 0.27f},
    {"Wheel_05", Color(0.95f, 0.95f, 0.95f, 1), 0.36f, 0.28f},
};

// Builds a wheel with its axle along x and its centre at the origin, so it can be dropped into a
// slot without an offset. The disc and the caliper sit towards -x, which is the outer side of a
// left wheel; FitWheels turns the right ones round.
void BuildWheelTemplate(const WheelLook& look) {
    SceneObject* root = Templates::Create(look.name);
    auto* visual = root->AddComponent<WheelVisual>();
    visual->radius = look.radius;
    visual->width = look.width;
    auto cylinder = vm::Cylinder(14);
    // The cylinder mesh has radius 0.5, so scaling it by the diameter gives the wanted radius.
    float d = look.radius * 2;
    // The rim is 0.01 wider than the tyre, so its faces stand 0.005 proud on each side and are not
    // hidden in the tyre's end caps. For Wheel_01 it is 0.25 wide and 0.42 across, inside a tyre
    // of 0.24 by 0.68.
    SceneObject* rim = vm::Part("Rim", root->transform(), cylinder, vm::Paint("Rim", look.rim), Vector3(0.f),
                                Vector3(look.width + 0.01f, d * 0.62f, d * 0.62f));
    // A child of the rim, so its numbers are fractions of the rim's scale: on Wheel_01 a thickness
    // of 0.2 comes to 0.05 and a diameter of 0.85 to about 0.36.
    vm::Part("Disc", rim->transform(), vm::Cylinder(10), vm::Paint("Disc", Color(0.35f, 0.35f, 0.37f, 1)),
             Vector3(-0.3f, 0, 0), Vector3(0.2f, 0.85f, 0.85f));
    SceneObject* tire = vm::Part("Tire", root->transform(), cylinder, vm::Paint("Tire", Color(0.07f, 0.07f, 0.08f, 1)),
                                 Vector3(0.f), Vector3(look.width, d, d));
    // Hangs on the root and not on the rim, so turning the rim alone does not carry the caliper
    // round.
    SceneObject* brake = vm::Part("Brake", root->transform(), vm::Box(), vm::Paint("Caliper", Color(0.8f, 0.1f, 0.1f, 1)),
                                  Vector3(-look.width * 0.3f, look.radius * 0.35f, 0), Vector3(0.06f, 0.12f, 0.16f));
    visual->wheel = rim->GetComponent<MeshRenderer>();
    visual->shadow = tire->GetComponent<MeshRenderer>();
    visual->brake = brake->GetComponent<MeshRenderer>();
}

// --- cars ---

void BuildBody(const CarModel& s, Transform& body, CarVisualKeeper& keeper) {
    // Sizes are mostly shares of the car's length and width, so one layout serves every row of the
    // table. The origin is the middle of the chassis box and +z is forward.
    Color paint = Body(s.hue);
    auto bodyPaint = vm::Paint("Body", paint);
    auto glass = vm::Paint("Glass", Color(0.1f, 0.14f, 0.22f, 1));
    auto trim = vm::Paint("Trim", Color(0.13f, 0.13f, 0.14f, 1));
    auto head = vm::Paint("Headlight", Color(1, 0.97f, 0.8f, 1));
    auto tail = vm::Paint("Taillight", Color(0.9f, 0.05f, 0.05f, 1));
    const float L = s.length, W = s.width;
    // Where the ground lies below the origin with the springs at their half-way target. For car 1
    // that is -0.1 - 0.075 - 0.32 = -0.495. It has to follow the spring's target position of 0.5
    // set in BuildCarTemplate.
    const float groundY = kWheelY - kSuspension * 0.5f - s.wheelRadius;
    const float deckY = 0.28f;
    // The model's height counts from the ground, so the cabin gets what is left above the deck:
    // 1.40 - 0.495 - 0.28 = 0.625 for car 1. The lower limit of 0.35 keeps a very low model from
    // losing its cabin; the lowest here, car 14, still has 0.425.
    const float cabinH = std::max(0.35f, s.height + groundY - deckY);

    // Parts that go through this become main renderers, and BuildCarTemplate makes the meshes of
    // those deformable. The blob shadow stays out of it and so never bends.
    auto add = [&](SceneObject* part) { keeper.mainRenderers.emplace_back(part->GetComponent<MeshRenderer>()); };
    // Chassis with a lower nose and tail, so the silhouette is not one slab.
    add(vm::Part("Chassis", body, vm::Box(), bodyPaint, {0, 0, 0}, {W, 0.56f, L * 0.96f}));
    add(vm::Part("Hood", body, vm::Cabin(0.96f, 0.8f, -0.05f), bodyPaint, {0, deckY - 0.01f, L * 0.28f},
                 {W * 0.98f, 0.08f, L * 0.36f}));
    // Cabin length and position are shares of the car's length. A hatchback gets the longest
    // cabin, set furthest back, with a long top; a pick-up gets a short one slightly ahead of the
    // middle, which leaves room for the bed.
    float cabinLength = s.style == 1 ? 0.40f : s.style == 2 ? 0.52f : s.style == 3 ? 0.30f : 0.46f;
    float cabinZ = s.style == 2 ? -0.12f : s.style == 3 ? 0.02f : -0.06f;
    float topLength = s.style == 2 ? 0.85f : 0.62f;
    float shift = s.style == 2 ? 0.08f : 0.03f;
    SceneObject* cabin = vm::Part("Cabin", body, vm::Cabin(0.82f, topLength, shift), glass, {0, deckY, L * cabinZ},
                                  {W * 0.9f, cabinH, L * cabinLength});
    add(cabin);
    // The cabin mesh's top is shifted in units of its own length, so the shift is multiplied by
    // the cabin length before it can be added to cabinZ. For car 1 this gives 3.9 * (-0.12 - 0.08
    // * 0.52), about -0.63. The width and length factors repeat those of the cabin's top face;
    // change them together.
    add(vm::Part("Roof", body, vm::Box(), bodyPaint, {0, deckY + cabinH, L * (cabinZ - shift * cabinLength)},
                 {W * 0.9f * 0.82f, 0.05f, L * cabinLength * topLength}));
    if (s.style == 3) {
        // The pick-up's bed: two side walls and a tailgate behind the cab.
        for (float side : {-1.f, 1.f})
            add(vm::Part("Bed Side", body, vm::Box(), bodyPaint, {side * W * 0.46f, deckY + 0.15f, -L * 0.28f},
                         {0.08f, 0.3f, L * 0.4f}));
        add(vm::Part("Tailgate", body, vm::Box(), bodyPaint, {0, deckY + 0.15f, -L * 0.47f}, {W * 0.92f, 0.3f, 0.06f}));
    } else if (s.style == 1) {
        add(vm::Part("Spoiler", body, vm::Box(), trim, {0, deckY + 0.2f, -L * 0.46f}, {W * 0.85f, 0.04f, 0.22f}));
    }
    add(vm::Part("Front Bumper", body, vm::Box(), trim, {0, -0.17f, L * 0.49f}, {W * 1.02f, 0.22f, 0.14f}));
    add(vm::Part("Rear Bumper", body, vm::Box(), trim, {0, -0.17f, -L * 0.49f}, {W * 1.02f, 0.22f, 0.14f}));
    for (float side : {-1.f, 1.f}) {
        // The chassis ends at 0.48 of the length, so the extra 0.02 plus half the lamp's depth
        // leaves the lamp 0.05 proud of it.
        add(vm::Part("Headlight", body, vm::Box(), head, {side * W * 0.34f, 0.1f, L * 0.48f + 0.02f},
                     {W * 0.2f, 0.12f, 0.06f}));
        add(vm::Part("Taillight", body, vm::Box(), tail, {side * W * 0.36f, 0.12f, -L * 0.48f - 0.02f},
                     {W * 0.18f, 0.1f, 0.06f}));
    }
    auto shadowMaterial = std::make_shared<Material>("Unlit/Transparent");
    shadowMaterial->SetColor(Color(0, 0, 0, 0.45f));
    shadowMaterial->SetRenderQueue(2900);
    // Raised 0.02 above the ground line so that it does not flicker against the road surface.
    SceneObject* shadow = vm::Part("Shadow", body, vm::Quad(), shadowMaterial, {0, groundY + 0.02f, 0},
                                   {W * 1.1f, 1, L * 1.05f});
    keeper.shadowRenderer = shadow->GetComponent<MeshRenderer>();

    auto* colliders = SceneObject::Create("Colliders", &body);
    // Plain boxes stand in for the visible meshes in collisions, so denting the body does not
    // change its collision shape.
    keeper.meshColliders.emplace_back(Shell(colliders->transform(), "Chassis Collider", {0, 0, 0}, {W, 0.56f, L}));
    // The cabin mesh starts at its bottom face while a box is centred, hence the half height. The
    // box is narrower and shorter than the cabin's base because the cabin tapers towards the roof.
    keeper.meshColliders.emplace_back(Shell(colliders->transform(), "Cabin Collider",
                                            {0, deckY + cabinH * 0.5f, L * cabinZ},
                                            {W * 0.82f, cabinH, L * cabinLength * 0.85f}));
    auto material = NamedAsset<PhysicMaterial>::Load("PhysicMaterial/Vehicle");
    for (auto& c : keeper.meshColliders) c->SetSharedMaterial(material);
}

}  // namespace

const std::vector<CarModel>& CarModels() { return kCars; }

// The layers are registered first, and the materials and effects come before the wheels and the
// two templates built last. Call it ahead of BuildCarTemplate.
void InstallVehicleParts() {
    GameLayers::Register();
    InstallPhysicMaterials();
    InstallEffects();
    for (const auto& w : kWheels) BuildWheelTemplate(w);
    BuildExplosion(nullptr);
    BuildEnterCarVolumeTemplate();
}

SceneObject* BuildCarTemplate(int number) {
    // A number that is not in the table gets the figures of the ninth row, car 9, but keeps its
    // own name: 20 gives a "car_20" built like car 9. It does not get the explosion, since that
    // test looks at the number asked for.
    const CarModel* spec = &kCars[8];
    for (const auto& s : kCars)
        if (s.number == number) spec = &s;
    const CarModel& s = *spec;
    SceneObject* car = Templates::Create("car_" + std::to_string(number));
    auto* body = car->AddComponent<Rigidbody>();
    body->SetMass(s.mass);
    body->SetDrag(0.12f);
    body->SetAngularDrag(0.05f);
    // The body does not fall by itself, so the downward pull has to come from forces applied to
    // it.
    body->SetUseGravity(false);

    // The children in this order: body pivot, centre of mass, wheels, nitro, interactable (index 4).
    SceneObject* pivot = SceneObject::Create("Body", &car->transform());
    SceneObject* com = SceneObject::Create("COM", &car->transform());
    // Below the origin and slightly forward; a low centre of mass makes the car harder to roll
    // over in bends.
    com->transform().SetLocalPosition({0, -0.2f, 0.05f});
    SceneObject* wheels = SceneObject::Create("Wheels", &car->transform());
    SceneObject* nitro = SceneObject::Create("Nitro", &car->transform());
    SceneObject::Create("Interactable", &car->transform())->AddComponent<CarInteractable>();

    auto* keeper = car->AddComponent<CarVisualKeeper>();
    BuildBody(s, pivot->transform(), *keeper);
    // The slots for the wheel models hang under the body pivot, while the wheel colliders hang
    // under "Wheels". Both use the same local spots, so a model starts out at its collider.
    auto* slots = SceneObject::Create("Wheel Slots", &pivot->transform());

    auto* controller = car->AddComponent<KVD_CarController>();
    controller->COM = &com->transform();
    controller->engineTorque = s.engineTorque;
    controller->maxspeed = s.maxspeed;
    controller->brakeTorque = s.brakeTorque;
    controller->downForceLayerCheck = GameLayers::DrivableMask;
    controller->turboController = nitro->AddComponent<TurboController>();
    controller->engineClipOn = Resources::Load<AudioClip>("sfx_engine_on");
    controller->engineClipOff = Resources::Load<AudioClip>("sfx_engine_off");
    controller->engineClipIdle = Resources::Load<AudioClip>("sfx_engine_idle");
    controller->engineStartClip = Resources::Load<AudioClip>("sfx_engine_start");
    // Each car bends its own copy of its body meshes on hard hits.
    controller->meshDeformable = true;
    // Takes in everything BuildBody added as a main renderer, lamps and bumpers included, so this
    // has to come after BuildBody.
    for (auto& r : keeper->mainRenderers)
        if (auto* filter = r ? r->GetComponent<MeshFilter>() : nullptr) controller->deformableMeshFilters.emplace_back(filter);
    car->AddComponent<KVD_CarDamageAudio>();
    // Right of the middle and 0.06 behind the rear end of the chassis collider, so the flame
    // starts outside the body.
    AddExhaust(pivot->transform(), {s.width * 0.28f, -0.2f, -s.length * 0.5f - 0.06f});
    // Added after the five fixed children, so their indices do not move.
    if (number == kExplodingCar) BuildExplosion(&car->transform())->GetComponent<CarExplosion>()->target = controller;

    const char* names[4] = {"FL", "FR", "RL", "RR"};
    // The wheels sit 0.06 in from the sides and 0.78 in from the ends: for car 1, x = 0.79 and z =
    // 1.17, a wheelbase of 2.34.
    const float x = s.width * 0.5f - 0.06f;
    const float z = s.length * 0.5f - 0.78f;
    // Names, spots and controller fields share this order, and FitWheels repeats it. Odd indices
    // are the right-hand wheels.
    const Vector3 spots[4] = {{-x, kWheelY, z}, {x, kWheelY, z}, {-x, kWheelY, -z}, {x, kWheelY, -z}};
    eng::Ref<KVD_WheelCollider>* fields[4] = {&controller->FrontLeftWheelCollider, &controller->FrontRightWheelCollider,
                                              &controller->RearLeftWheelCollider, &controller->RearRightWheelCollider};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create(names[i], &wheels->transform());
        w->transform().SetLocalPosition(spots[i]);
        auto* collider = w->AddComponent<WheelCollider>();
        collider->radius = s.wheelRadius;
        collider->suspensionDistance = kSuspension;
        // The last value is the rest position, half-way along the travel; BuildBody's ground line
        // counts on it.
        collider->suspensionSpring = JointSpring{35000, 4500, 0.5f};
        // Grip peaks at a slip of 0.4 and drops to half by 0.8. Sideways it peaks earlier, at 0.2,
        // but keeps three quarters, so a sliding car still holds some line.
        collider->forwardFriction = WheelFrictionCurve{0.4f, 1.f, 0.8f, 0.5f, 1.f};
        collider->sidewaysFriction = WheelFrictionCurve{0.2f, 1.f, 0.5f, 0.75f, 1.f};
        *fields[i] = w->AddComponent<KVD_WheelCollider>();
        SceneObject* slot = SceneObject::Create(names[i], &slots->transform());
        slot->transform().SetLocalPosition(spots[i]);
        keeper->wheelPositions.emplace_back(slot);
    }
    // After every part above is in place, and before AddCarInteraction, so that whatever that adds
    // is not put on the vehicle layer from here.
    SetLayer(*car, GameLayers::Vehicle);
    AddCarInteraction(*car, s);
    return car;
}

// Expects empty slots: copies from an earlier call are not removed. It also returns false when the
// car has no CarVisualKeeper or not exactly four slots, and these checks come before anything is
// created.
bool FitWheels(KVD_CarController& car, const char* wheelTemplate) {
    SceneObject* wheel = Templates::Find(wheelTemplate);
    auto* keeper = car.GetComponent<CarVisualKeeper>();
    if (!wheel || !keeper || keeper->wheelPositions.size() != 4) return false;
    eng::Ref<eng::Transform>* models[4] = {&car.FrontLeftWheelTransform, &car.FrontRightWheelTransform,
                                           &car.RearLeftWheelTransform, &car.RearRightWheelTransform};
    eng::Ref<KVD_WheelCollider>* wheels[4] = {&car.FrontLeftWheelCollider, &car.FrontRightWheelCollider,
                                              &car.RearLeftWheelCollider, &car.RearRightWheelCollider};
    for (int i = 0; i < 4; ++i) {
        SceneObject* slot = keeper->wheelPositions[size_t(i)].Get();
        // A slot that is gone ends the work here; wheels fitted in earlier rounds stay on the car.
        if (!slot) return false;
        SceneObject* copy = Instantiate(*wheel, &slot->transform());
        copy->transform().SetLocalPosition(Vector3(0.f));
        // Right-hand wheels are turned half round about y, so the same template shows its outer
        // side on both sides of the car.
        copy->transform().SetLocalRotation(i % 2 ? Quat::Euler(0, 180, 0) : Quat::identity);
        // Switched on explicitly, so the copy shows whatever state the template is in.
        copy->SetActive(true);
        *models[i] = &copy->transform();
        if (auto* w = wheels[i]->Get()) {
            // The model has to be set before WheelAlign is called. A car without this wheel
            // collider still gets the visible wheel.
            w->wheelModel = &copy->transform();
            w->WheelAlign();
        }
    }
    return true;
}

}  // namespace content
