/*
 * Builds what a character needs to get into a car, laid out in car-local coordinates from the
 * CarModel's measures: a hinged left door, a stand point, door sounds and IK targets, all
 * referenced from one CarInteractable. AddCarInteraction does this on a car object, with small
 * helpers for clips, audio sources and posed points. The clips are synthesised once and then found
 * again by name through Resources. The enter volume is built apart from any car, as a template
 * sized over the whole list of models.
 */
#include "content/vehicle/CarInteractionContent.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/vehicle/VehicleContent.hpp"
#include "content/vehicle/VehicleMeshes.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Templates.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/character/CarIKPoints.hpp"
#include "game/character/CarInteractable.hpp"
#include "game/character/CharacterVolumeEnterCar.hpp"
#include "game/foundation/config/GameLayers.hpp"

namespace content {
namespace {
using namespace eng;
namespace vm = vehiclemeshes;

// Used both to synthesise the samples and to create the clip; if the two rates differed, pitch and
// length would shift.
constexpr int kRate = 22050;

// A short latch click: a decaying thump under a noise burst; `pitch` tells open from close.
AudioClip* DoorClip(const std::string& name, double pitch, double seconds) {
    // A clip already registered under this name wins, so pitch and seconds count only on the first
    // call.
    if (auto* existing = Resources::Load<AudioClip>(name)) return existing;
    std::vector<float> pcm(size_t(seconds * kRate));
    // The fixed seed gives the same noise on every run. It must not be zero, or the xorshift below
    // would stay at zero.
    uint32_t state = 0x9E3779B9u;
    for (size_t i = 0; i < pcm.size(); ++i) {
        double t = double(i) / kRate;
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        double noise = double(state) / 2147483648.0 - 1.0;
        double thump = std::sin(6.283185307179586 * pitch * t) * std::exp(-t * 30);
        // The noise fades twice as fast as the thump: after 0.05 s the thump's envelope is at
        // about 0.22 and the noise's at about 0.05.
        pcm[i] = float(std::clamp(0.6 * thump + 0.35 * noise * std::exp(-t * 60), -1.0, 1.0));
    }
    auto clip = AudioClip::Create(name, int(pcm.size()), 1, kRate);
    if (!clip) return nullptr;
    clip->SetData(pcm, 0);
    // Ownership moves to the resource registry; callers only borrow the pointer.
    return static_cast<AudioClip*>(Runtime::Current().resources().Add(name, std::move(clip)));
}

AudioSource* DoorSound(SceneObject& owner, AudioClip* clip) {
    auto* source = owner.AddComponent<AudioSource>();
    source->clip = clip;
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->volume = 0.8f;
    return source;
}

Transform* Point(const char* name, Transform& parent, Vector3 at, Quaternion rotation = Quat::identity) {
    auto* o = SceneObject::Create(name, &parent);
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalRotation(rotation);
    return &o->transform();
}

}  // namespace

// Call it once per car: an existing interactable is reused, but the door, sounds and IK points are
// created anew each time. The interactable has to sit unrotated at the car's origin, since
// car-local positions are applied relative to it.
void AddCarInteraction(SceneObject& car, const CarModel& s) {
    CarInteractable* interactable = nullptr;
    for (int i = 0; i < car.transform().childCount() && !interactable; ++i)
        interactable = car.transform().GetChild(i)->sceneObject().GetComponent<CarInteractable>();
    if (!interactable) interactable = SceneObject::Create("Interactable", &car.transform())->AddComponent<CarInteractable>();
    Transform& root = interactable->transform();

    // Car-local measures: the driver's door on the left, hinged at its front edge.
    const float halfWidth = s.width * 0.5f;
    const float groundY = -0.1f - 0.075f - s.wheelRadius;
    // A 3.5 m car gets a 1.05 m door; from about 3.83 m the length stays at 1.15 m.
    const float doorLength = std::min(1.15f, s.length * 0.3f);
    const float hingeZ = s.length * 0.15f;
    const float seatX = -s.width * 0.22f;

    auto* pivot = SceneObject::Create("Door Pivot", &root);
    pivot->transform().SetLocalPosition({-halfWidth - 0.02f, 0.12f, hingeZ});
    auto* door = SceneObject::Create("Door", &pivot->transform());
    // The panel's centre lies half a door length behind the pivot, which puts its front edge on
    // the hinge, so turning the pivot swings the door.
    vm::Part("Door Panel", door->transform(), vm::Box(), vm::Paint("Door", Color::HSVToRGB(s.hue, 0.75f, 0.8f)),
             {-0.02f, 0, -doorLength * 0.5f}, {0.05f, 0.55f, doorLength});
    vm::Part("Door Handle", door->transform(), vm::Box(), vm::Paint("Trim", Color(0.13f, 0.13f, 0.14f, 1)),
             {-0.055f, 0.12f, -doorLength * 0.85f}, {0.03f, 0.04f, 0.16f});
    interactable->doorPivot = &pivot->transform();

    // The driver stands behind the door's rear edge, facing the car.
    interactable->interactTransformation =
        Point("Stand Point", root, {-halfWidth - 0.6f, groundY + 0.02f, hingeZ - doorLength - 0.3f}, Quat::Euler(0, 90, 0));
    interactable->sfxOpenDoor = DoorSound(*pivot, DoorClip("sfx_door_open", 180, 0.25));
    interactable->sfxCloseDoor = DoorSound(*pivot, DoorClip("sfx_door_close", 110, 0.35));

    auto* points = SceneObject::Create("IK Points", &root)->AddComponent<CarIKPoints>();
    Transform& ik = points->transform();
    // The handle of the door opened about 45 degrees: the hand drags the door out to it.
    const float reach = doorLength * 0.85f * 0.7071f;
    points->hip_Target = Point("Hip Target", ik, {seatX, -0.08f, -s.length * 0.06f});
    // At 45 degrees the handle is as far out from the hinge as it is behind it, hence reach on
    // both axes: about 0.69 m for a 1.15 m door. The point hangs under the IK root, so it stays
    // put while the door turns.
    points->armLeft_Target = Point("Arm Left Target", ik, {-halfWidth - reach - 0.05f, 0.3f, hingeZ - reach});
    points->armLeft_Hint = Point("Arm Left Hint", ik, {-halfWidth - 1.0f, 0.2f, hingeZ - doorLength - 0.2f});
    points->armRight_Target = Point("Arm Right Target", ik, {seatX + 0.18f, 0.55f, hingeZ - 0.3f});
    points->armRight_Hint = Point("Arm Right Hint", ik, {seatX + 0.35f, 0.25f, hingeZ - 0.7f});
    points->armLeft_CloseDoor_Target = Point("Arm Left CloseDoor Target", ik, {-halfWidth - 0.35f, 0.35f, hingeZ - 0.45f});
    points->armLeft_CloseDoor_Hint = Point("Arm Left CloseDoor Hint", ik, {-halfWidth - 0.2f, 0.1f, hingeZ - 0.9f});
    // The negative yaw turns the torso to the left, toward the door being closed.
    points->spine_CloseDoor_Target = Point("Spine CloseDoor Target", ik, {seatX, 0.45f, -s.length * 0.06f},
                                           Quat::Euler(0, -25, 0));
    interactable->carIkPoints = points;
}

SceneObject* BuildEnterCarVolumeTemplate() {
    // One size for every car: the largest one with 1.5 m to spare on each side.
    float width = 0, length = 0;
    // Width and length are maximised separately, so the box fits even when the widest and the
    // longest car are different models: 1.9 m and 4.8 m give a box of 4.9 by 7.8 m.
    for (const CarModel& s : CarModels()) width = std::max(width, s.width), length = std::max(length, s.length);
    SceneObject* volume = Templates::Create(kEnterCarVolumeTemplate);
    volume->tag = "EnterCar";
    volume->layer = GameLayers::IgnoreRaycast;  // no car, camera or AI ray stops at it
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetCenter({0, 0.4f, 0});
    box->SetSize({width + 3.f, 2.5f, length + 3.f});
    box->SetIsTrigger(true);
    volume->AddComponent<CharacterVolumeEnterCar>();
    return volume;
}

}  // namespace content
