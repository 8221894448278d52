/*
 * Voices a car and handles its crashes, dents and recovery from lying on its roof or side, keeping
 * all changing state in the KVD_CarController passed to each call. CreateSounds puts looping
 * sources on the car, and ApplyEngineSound and FrameUpdate then steer their volume and pitch.
 * SetUpDamage must fill the rest shapes before a hit can bend anything: OnCollisionEnter works out
 * the push, DeformMesh applies it, and FrameUpdate runs Repair while repairNow is set.
 * OnCollisionEnter also records slide points that OnCollisionStay follows to draw spark trails.
 */
#include "game/vehicle/KVD_CarDamageAudio.hpp"

#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "game/foundation/audio/AudioUtility.hpp"
#include "game/foundation/config/HapticData.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_CreateAudioSource.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/SparkSlidingParticle.hpp"
#include "game/vehicle/TurboController.hpp"
#include "sdk/haptics/Haptics.hpp"

using eng::Mathf::Clamp;
using eng::Mathf::Clamp01;
using eng::Vector3;

namespace {

// A car's own settings win; the shared instance serves cars that have none.
const KVD_Settings& SettingsOf(const KVD_CarController& car) {
    return car.KVDSettings ? *car.KVDSettings : KVD_Settings::Instance();
}

// Lengths up to 1e-5 give the zero vector instead of a division by almost nothing, so callers
// simply add no push for them.
Vector3 SafeNormal(Vector3 v) {
    float m = eng::Vec3::Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0.f);
}

// Holds a Ref and looks it up again after the wait, because the object may be gone by then.
eng::Routine DeactivateLater(eng::Ref<eng::SceneObject> object, float seconds) {
    co_await eng::WaitSeconds(seconds);
    if (auto* o = object.Get()) o->SetActive(false);
}

// A missing wheel counts as 0, so the front brake sum in FrameUpdate still works with one wheel.
float WheelBrake(const eng::Ref<KVD_WheelCollider>& wheel) {
    auto* w = wheel.Get();
    auto* c = w ? w->wheelCollider.Get() : nullptr;
    return c ? c->brakeTorque : 0.f;
}

}  // namespace

// Most loops start playing at volume 0, so they stay silent until ApplyEngineSound or FrameUpdate
// raises them. The reversing loop is the exception: it is created stopped and ReversingSound
// starts it.
void KVD_CarDamageAudio::CreateSounds(KVD_CarController& car) {
    const KVD_Settings& s = SettingsOf(car);
    eng::SceneObject& o = car.sceneObject();
    auto make = [&](const char* name, float minD, float maxD, float volume, eng::AudioClip* clip, bool loop, bool play,
                    AudioGroup group) {
        eng::AudioSource* src = KVD_CreateAudioSource::NewAudioSource(o, name, minD, maxD, volume, clip, loop, play, false);
        AudioUtility::SetAudioGroup(*src, group);
        return eng::Ref<eng::AudioSource>(src);
    };
    car.engineSoundOn = make("Engine Sound On AudioSource", 5, 50, 0, car.engineClipOn, true, true, AudioGroup::Car);
    car.engineSoundOff = make("Engine Sound Off AudioSource", 5, 25, 0, car.engineClipOff, true, true, AudioGroup::Car);
    car.engineSoundIdle =
        make("Engine Sound Idle AudioSource", 5, 25, 0, car.engineClipIdle, true, true, AudioGroup::Car);
    car.reversingSound = make("Reverse Sound AudioSource", 1, 10, 0, s.reversingClip, true, false, AudioGroup::Car);
    car.windSound = make("Wind Sound AudioSource", 1, 10, 0, s.windClip, true, true, AudioGroup::Environment);
    car.brakeSound = make("Brake Sound AudioSource", 1, 10, 0, s.brakeClip, true, true, AudioGroup::Car);
    // These two sources exist only on turbo cars. The blow source starts without a clip, and the
    // turbo controller is handed the same source the car keeps, so both act on one sound.
    if (car.useTurbo) {
        car.blowSound = make("NOS Blow", 1, 10, 1, nullptr, false, false, AudioGroup::Car);
        car.turboSound = make("Turbo Sound AudioSource", 4, 75, 1, s.turboClip, true, false, AudioGroup::Car);
        if (auto* turbo = dynamic_cast<TurboController*>(car.turboController.Get())) turbo->audioSource = car.turboSound;
    }
}

void KVD_CarDamageAudio::EngineStartSound(KVD_CarController& car) {
    car.engineStartSound = KVD_CreateAudioSource::NewAudioSource(car.sceneObject(), "Engine Start AudioSource", 5, 10,
                                                                 1, car.engineStartClip, false, true, true);
}

void KVD_CarDamageAudio::GearShiftSound(KVD_CarController& car) {
    const KVD_Settings& s = SettingsOf(car);
    // With no clips there is no valid index to pick, so this must come before the random draw.
    if (s.gearShiftingClips.empty()) return;
    eng::AudioClip* clip = s.gearShiftingClips[size_t(eng::Random::Range(0, int(s.gearShiftingClips.size())))];
    car.gearShiftingSound = KVD_CreateAudioSource::NewAudioSource(car.sceneObject(), "Gear Shifting AudioSource", 0,
                                                                  0.5f, s.maxGearShiftingSoundVolume, clip, false,
                                                                  true, true);
}

// Called with the current direction on each GearBox run, so it acts only on a change: the
// isPlaying tests keep the loop from restarting every step.
void KVD_CarDamageAudio::ReversingSound(KVD_CarController& car, bool reversing) {
    auto* src = car.reversingSound.Get();
    if (!src) return;
    if (reversing) {
        src->volume = 1;
        if (!src->isPlaying()) src->Play();
    } else if (src->isPlaying()) {
        src->Stop();
    }
}

// Blends three loops that share one pitch target; only their volumes differ. All three must exist,
// or nothing is changed.
void KVD_CarDamageAudio::ApplyEngineSound(KVD_CarController& car) {
    auto* on = car.engineSoundOn.Get();
    auto* off = car.engineSoundOff.Get();
    auto* idle = car.engineSoundIdle.Get();
    if (!on || !off || !idle) return;
    // Smoothing share per call: a 0.02 s step gives 1, which jumps straight to the target, and a
    // 0.01 s step gives 0.5, half the remaining gap.
    const float f = Clamp01(car.fixedDeltaTime * 50);
    eng::AudioSource* loops[3] = {on, off, idle};
    if (car.engineRunning) {
        for (auto* l : loops)
            if (!l->isPlaying()) l->Play();
    } else {
        // The engine is off: fade the loops out and stop them. The pull back toward the low-RPM pitch
        // below would keep them playing for ever, so it does not run while the engine is off.
        bool silent = true;
        for (auto* l : loops) {
            l->pitch = eng::Mathf::Lerp(l->pitch, 0.f, f);
            l->volume = eng::Mathf::Lerp(l->volume, 0.f, f);
            // Pitch alone decides when the fade is over; one loop above 0.1 keeps all three
            // playing.
            if (l->pitch > 0.1f) silent = false;
        }
        if (silent)
            for (auto* l : loops)
                if (l->isPlaying()) l->Stop();
        return;
    }
    // Pitch rises in a straight line up to 7000 RPM and then stays at the maximum, so 3500 RPM
    // lands halfway between the two pitches.
    const float targetPitch = car.minEngineSoundPitch +
                              (car.maxEngineSoundPitch - car.minEngineSoundPitch) * Clamp01(car.engineRPM / 7000.f);
    // Idle is loudest at 0 RPM and gone at half of maxEngineRPM. With a maximum of 7000, 1750 RPM
    // gives half of maxEngineSoundVolume.
    idle->volume = car.maxEngineSoundVolume * (1 - Clamp01(car.engineRPM / (car.maxEngineRPM * 0.5f)));
    on->volume = Clamp(car.gasInput, car.minEngineSoundVolume, car.maxEngineSoundVolume);
    // The off-throttle loop takes what gas and idle leave over: gas 0.3 and idle 0.2 give 0.5
    // before clamping. It needs the idle volume set just above.
    off->volume = Clamp(1 - car.gasInput - idle->volume, car.minEngineSoundVolume, car.maxEngineSoundVolume);
    for (auto* l : loops) l->pitch = eng::Mathf::Lerp(l->pitch, targetPitch, f);
}

void KVD_CarDamageAudio::FrameUpdate(KVD_CarController& car) {
    const KVD_Settings& s = SettingsOf(car);
    if (auto* wind = car.windSound.Get()) {
        // Wind grows with speed up to 300 km/h; 150 km/h gives half of maxWindSoundVolume.
        wind->volume = Clamp01(car.speed / 300.f) * s.maxWindSoundVolume;
        // A new random pitch on each call makes the wind flutter instead of droning.
        wind->pitch = eng::Random::Range(0.9f, 1.f);
    }
    if (auto* brake = car.brakeSound.Get()) {
        float v = 0;
        // Brake noise belongs to forward driving; in reverse the volume stays 0.
        if (car.direction == 1) {
            // Share of full front braking, from 0 to 1. The 1e-3 floor prevents a division by zero
            // when brakeTorque is 0.
            float torque = Clamp01((WheelBrake(car.FrontLeftWheelCollider) + WheelBrake(car.FrontRightWheelCollider)) /
                                   (2 * std::max(car.brakeTorque, 1e-3f)));
            float rpm = car.FrontLeftWheelCollider ? std::abs(car.FrontLeftWheelCollider->rpm()) : 0.f;
            // Below 50 RPM the noise fades with the wheel, so a car held still on its brakes is
            // silent. Half torque at 25 RPM gives 0.5 * 0.5 = 0.25 of the maximum.
            v = s.maxBrakeSoundVolume * Clamp01(torque * Clamp01(rpm / 50.f));
        }
        brake->volume = v;
    }
    // A car whose engine is off makes no engine sound even when no wheel step runs any more (wheels
    // switched off by the explosion).
    if (!car.engineRunning) ApplyEngineSound(car);
    UpsideDownReset(car, car.deltaTime);
    // Repair advances one step per frame and clears repairNow itself once the shape is back.
    if (car.useDamage && car.repairNow && !car.repaired) Repair(car, car.deltaTime);
}

void KVD_CarDamageAudio::UpsideDownReset(KVD_CarController& car) { UpsideDownReset(car, car.deltaTime); }

void KVD_CarDamageAudio::UpsideDownReset(KVD_CarController& car, float deltaTime) {
    if (!SettingsOf(car).autoReset) return;
    float roll = car.transform().eulerAngles().z;
    // With roll read as 0 to 360 degrees, a lean of 50 degrees to either side is 50 or 310 and
    // does not count, while 90 or 270 does.
    bool tilted = roll > 60 && roll < 300;
    if (!(car.speed < resetSpeed && car.engineRunning && tilted)) {
        // Only an unbroken tilt counts; short leans over a car's life must not add up to a reset.
        car.resetTime = 0;
        return;
    }
    car.resetTime += deltaTime;
    if (car.resetTime <= resetDelay) return;
    eng::Transform& t = car.transform();
    // Keeps the heading but drops pitch and roll, then lifts the car so that it can settle on its
    // wheels. The velocities are cleared next, or the old spin could tip it over again.
    t.SetRotation(eng::Quat::Euler(0, t.eulerAngles().y, 0));
    t.SetPosition(t.position() + Vector3(0, resetLift, 0));
    if (auto* body = car.rigid.Get()) {
        body->SetVelocity(Vector3(0.f));
        body->SetAngularVelocity(Vector3(0.f));
    }
    car.resetTime = 0;
}

// Prepares the lists that DeformMesh and Repair read by index. Filters already listed are kept;
// otherwise they are gathered from the car's children, leaving out everything under a wheel.
void KVD_CarDamageAudio::SetUpDamage(KVD_CarController& car) {
    if (!car.meshDeformable) return;
    if (car.deformableMeshFilters.empty()) {
        const eng::Ref<eng::Transform>* wheels[4] = {&car.FrontLeftWheelTransform, &car.FrontRightWheelTransform,
                                                     &car.RearLeftWheelTransform, &car.RearRightWheelTransform};
        for (auto* filter : car.GetComponentsInChildren<eng::MeshFilter>(true)) {
            bool underWheel = false;
            for (auto* w : wheels)
                if (auto* wt = w->Get(); wt && filter->transform().IsChildOf(*wt)) underWheel = true;
            if (!underWheel) car.deformableMeshFilters.emplace_back(filter);
        }
    }
    car.originalMeshData.clear();
    for (auto& ref : car.deformableMeshFilters) {
        auto* filter = ref.Get();
        // The filter's own copy: the template's shared mesh stays untouched, so cars dent apart.
        auto mesh = filter ? filter->mesh() : nullptr;
        // A missing filter or mesh still gets an empty entry, so that originalMeshData[i] stays
        // paired with deformableMeshFilters[i].
        car.originalMeshData.push_back(mesh ? mesh->vertices() : std::vector<Vector3>{});
    }
}

// Pushes vertices near each contact along car.localVector, which OnCollisionEnter must set first.
// Contacts add up, since a later one starts from vertices an earlier one has moved.
void KVD_CarDamageAudio::DeformMesh(KVD_CarController& car, size_t index, const eng::Collision& collision, float cos) {
    auto* filter = car.deformableMeshFilters[index].Get();
    // The size test also covers a car whose rest shapes were not recorded.
    if (!filter || index >= car.originalMeshData.size()) return;
    auto mesh = filter->mesh();
    if (!mesh) return;
    const std::vector<Vector3>& rest = car.originalMeshData[index];
    std::vector<Vector3> verts = mesh->vertices();
    // The cap below pairs vertices with rest positions by index, so differing counts leave the
    // mesh as it is.
    if (verts.size() != rest.size()) return;
    eng::Transform& t = filter->transform();
    const float radius = car.damageRadius;
    for (const auto& contact : collision.contacts) {
        // Contacts arrive in world space and vertices are in mesh space, so the distance is
        // measured in mesh units.
        Vector3 point = t.InverseTransformPoint(contact.point);
        for (size_t i = 0; i < verts.size(); ++i) {
            Vector3& v = verts[i];
            float d = eng::Vec3::Magnitude(point - v);
            // A radius of 0 skips every vertex here, so the division below cannot be by zero.
            if (d >= radius) continue;
            // Falls from 1 at the contact to 0 at the edge: radius 0.5 and distance 0.2 give 0.6.
            float k = (radius - d) / radius;
            // The jitter comes from the vertex position instead of a random draw, so vertices
            // sharing a position along a seam move alike and the surface does not tear.
            Vector3 jitter = SafeNormal(Vector3(std::sin(1000 * v.y), std::sin(1000 * v.z), std::sin(100 * v.x)));
            v += car.rot * (car.localVector * k * cos + jitter * (car.randomizeVertices / 500.f));
            // Limits the total dent over many hits, measured from the rest position: an offset of
            // 0.9 with a maximum of 0.5 is pulled back to 0.5. A maximum of 0 or less means no
            // limit.
            if (car.maximumDamage > 0) {
                Vector3 off = v - rest[i];
                if (eng::Vec3::Magnitude(off) > car.maximumDamage) v = rest[i] + SafeNormal(off) * car.maximumDamage;
            }
        }
    }
    mesh->SetVertices(std::move(verts));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}

void KVD_CarDamageAudio::Repair(KVD_CarController& car, float deltaTime) {
    // Assumes the job is done; any vertex still too far from rest takes this back below.
    car.repaired = true;
    for (size_t m = 0; m < car.deformableMeshFilters.size() && m < car.originalMeshData.size(); ++m) {
        auto* filter = car.deformableMeshFilters[m].Get();
        auto mesh = filter ? filter->mesh() : nullptr;
        if (!mesh) continue;
        std::vector<Vector3> verts = mesh->vertices();
        const auto& rest = car.originalMeshData[m];
        if (verts.size() != rest.size()) continue;
        for (size_t i = 0; i < verts.size(); ++i) {
            // Closes part of the remaining gap, so the motion slows as it nears rest: at 60 frames
            // per second each frame covers a tenth of it.
            verts[i] += (rest[i] - verts[i]) * (deltaTime * 6);
            // Such an approach gets close without quite arriving, so being within the minimum
            // distance counts as repaired.
            if (eng::Vec3::Magnitude(rest[i] - verts[i]) >= car.minimumVertDistanceForDamagedMesh) car.repaired = false;
        }
        mesh->SetVertices(std::move(verts));
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
    }
    if (car.repaired) car.repairNow = false;
}

void KVD_CarDamageAudio::OnCollisionEnter(KVD_CarController& car, const eng::Collision& collision) {
    // Weak touches end here, without sound, sparks or damage; OnCollisionStay can still pick them
    // up for sliding sparks.
    if (collision.contacts.empty() || eng::Vec3::Magnitude(collision.relativeVelocity) < car.minimumCollisionForce) return;
    const KVD_Settings& s = SettingsOf(car);
    const eng::ContactPoint& first = collision.contacts.front();

    eng::Transform* parent = car.transform().parent();
    auto* own = first.thisCollider.Get();
    // A hit taken by a collider on the parent object plays no crash sound, but the sparks and
    // damage below still run.
    bool ownIsParent = parent && own && &own->sceneObject() == &parent->sceneObject();
    if (!s.crashClips.empty() && !ownIsParent) {
        eng::AudioClip* clip = s.crashClips[size_t(eng::Random::Range(0, int(s.crashClips.size())))];
        car.crashSound = KVD_CreateAudioSource::NewAudioSource(car.sceneObject(), "Crash Sound AudioSource", 5, 20,
                                                               s.maxCrashSoundVolume, clip, false, false, true);
        if (auto* crash = car.crashSound.Get(); crash && !crash->isPlaying()) crash->Play();
    }

    if (auto* sparks = car.allContactParticles.Get()) {
        sparks->SetActive(true);
        // Stops the timer of an earlier hit, which would otherwise switch the sparks off in the
        // middle of this burst.
        if (car.contactCo) car.StopRoutine(car.contactCo);
        car.contactCo = car.StartRoutine(DeactivateLater(eng::Ref<eng::SceneObject>(sparks), 1.5f));
        for (auto& ref : car.contactSparkeList) {
            auto* ps = ref.Get();
            if (!ps) continue;
            if (ps->isPlaying()) break;
            ps->transform().SetPosition(first.point);
            ps->emission.enabled = true;
            ps->Play();
        }
        if (!car.isAI && HapticData::GetStatus()) sdk::haptics::Haptics::Pulse("car crash");
    }

    if (car.useDamage) {
        Vector3 up = car.transform().up();
        Vector3 n = first.normal;
        // Shrinks the hit as its normal lines up with the car's up axis: landing flat on the
        // wheels gives 0, and a side hit keeps its full speed.
        Vector3 v = collision.relativeVelocity * (1 - std::abs(eng::Vec3::Dot(up, n)));
        // 1 for a head-on hit, near 0 for a graze. A zero v gives 0 too, through SafeNormal.
        float c = std::abs(eng::Vec3::Dot(n, SafeNormal(v)));
        // A second, stricter test than the one at the top: a side hit of 10 at 45 degrees counts
        // as about 7.1.
        if (eng::Vec3::Magnitude(v) * c >= car.minimumCollisionForce) {
            car.repaired = false;
            // Stored in car space for DeformMesh to read, so it has to be set before the loop
            // below.
            car.localVector = car.transform().InverseTransformDirection(v) * (car.damageMultiplier / 50.f);
            if (car.meshDeformable)
                for (size_t i = 0; i < car.deformableMeshFilters.size(); ++i) DeformMesh(car, i, collision, c);
        }
    }

    if (car.slidingSparkAvailable)
        if (auto* trail = car.slidingSparkVFX.Get()) {
            Vector3 vel = car.rigid ? car.rigid->velocity() : Vector3(0.f);
            for (const auto& contact : collision.contacts) {
                car.slideCollisionPoints.push_back(
                    {contact.point, car.transform().InverseTransformPoint(contact.point), true});
                // Starts the trail one physics step behind the contact so that there is a stretch
                // to emit along: 20 m/s with a 0.02 s step gives 0.4 m.
                trail->SetPosition(contact.point - vel * eng::Time::fixedDeltaTime());
                trail->EmitDistance(contact.point);
            }
        }
}

// Continues each spark trail from where its contact was last seen. Points are matched in car
// space, where a scraping spot barely moves while its world position races along.
void KVD_CarDamageAudio::OnCollisionStay(KVD_CarController& car, const eng::Collision& collision) {
    if (!car.slidingSparkAvailable) return;
    auto* trail = car.slidingSparkVFX.Get();
    if (!trail) return;
    for (const auto& contact : collision.contacts) {
        Vector3 local = car.transform().InverseTransformPoint(contact.point);
        SlideContactPoint* match = nullptr;
        for (auto& p : car.slideCollisionPoints)
            if (eng::Vec3::Magnitude(p.localPosition - local) <= 0.05f) {
                match = &p;
                break;
            }
        if (!match) {
            // A new point has no earlier position to draw from, so it is only stored; sparks
            // follow from the next call.
            car.slideCollisionPoints.push_back({contact.point, local, true});
            continue;
        }
        trail->SetPosition(match->worldPosition);
        trail->EmitDistance(contact.point);
        // Both positions move with the contact, so the next segment starts where this one ended
        // and slow drift across the body keeps matching.
        match->worldPosition = contact.point;
        match->localPosition = local;
        match->retain = true;
    }
}
