/*
 * Runs one car wheel on two clocks. SetUp finds the car, body, collider and effects once, and
 * Start then collects the car's other wheels. Update turns the car's inputs into motor, steering
 * and brake values on the collider. FixedUpdate calls SkidMarks first because it computes the slip
 * amounts that Frictions and SkidSound read; Frictions also picks the clip that SkidSound plays.
 * In this code only CheckGrounded refreshes wheelHit and isGrounded, so slip is as recent as its
 * last call.
 */
#include "game/vehicle/KVD_WheelCollider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/foundation/audio/AudioUtility.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/vehicle/KVD_GroundMaterials.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/KVD_Skidmarks.hpp"

using eng::Mathf::Clamp;
using eng::Mathf::Clamp01;

namespace {
// The skid sound's source under the car's "All Audio Sources" child (made when missing).
eng::AudioSource* NewSkidSource(eng::Transform& owner, eng::Vector3 at) {
    eng::Transform* group = owner.Find("All Audio Sources");
    if (!group) group = &eng::SceneObject::Create("All Audio Sources", &owner)->transform();
    auto* o = eng::SceneObject::Create("Skid Sound AudioSource", group);
    o->transform().SetPosition(at);
    auto* source = o->AddComponent<eng::AudioSource>();
    source->minDistance = 5;
    source->maxDistance = 50;
    // Starts silent and looping; SkidSound starts it and fades the volume with slip.
    source->volume = 0;
    source->loop = true;
    source->playOnAwake = false;
    source->dopplerLevel = 0.5f;
    source->spatialBlend = 1;
    AudioUtility::SetAudioGroup(*source, AudioGroup::Car);
    return source;
}
}  // namespace

// ---------------------------------------------------------------- set-up

void KVD_WheelCollider::Awake() { SetUp(); }

void KVD_WheelCollider::SetUp() {
    if (initialized) return;
    // Set before the checks below, so a failed set-up is not tried again. Update and FixedUpdate
    // return early when the car or the collider is null.
    initialized = true;
    KVDGroundMaterials = &KVD_GroundMaterials::Instance();
    KVDSettings = &KVD_Settings::Instance();
    physicsFrictions = &KVDGroundMaterials->frictions;
    // With waitTime at 0, the first Update switches the new particle objects off, unless a slip
    // has restarted the timer by then.
    ap = true;

    carController = GetComponentInParent<KVD_CarController>();
    auto* car = carController.Get();
    rigid = car && car->rigid ? car->rigid.Get() : GetComponentInParent<eng::Rigidbody>();
    wheelCollider = GetComponent<eng::WheelCollider>();
    auto* collider = wheelCollider.Get();
    if (!car || !collider) {
        eng::LogError("KVD_WheelCollider on " + sceneObject().name + " needs a car above it and a wheel collider beside it");
        return;
    }

    if (!KVDSettings->dontUseSkidmarks) skidmarks = KVD_Settings::SkidmarksInstance();
    hasSkidmarks = static_cast<bool>(skidmarks);

    // A 1500 kg body gives each wheel 100 kg.
    if (auto* body = rigid.Get()) collider->mass = body->mass() / 15.f;

    forwardFrictionCurve = startForwardFrictionCurve = collider->forwardFriction;
    sidewaysFrictionCurve = startSidewaysFrictionCurve = collider->sidewaysFriction;
    startForceAppPointDistance = collider->forceAppPointDistance;
    orgForwardStiffness = forwardFrictionCurve.stiffness;
    orgSidewaysStiffness = sidewaysFrictionCurve.stiffness;
    // Keeps the collider's own stiffness, because FixedUpdate overwrites orgForwardStiffness in
    // one speed band.
    defaultOrgForwardStiffnes = orgForwardStiffness;
    collider->forwardFriction = startForwardFrictionCurve;
    collider->sidewaysFriction = startSidewaysFrictionCurve;

    // These replace whatever suspension values the collider came with.
    collider->suspensionSpring.spring = 100000;
    collider->suspensionDistance = 0.15f;

    if (KVDSettings->useSharedAudioSources) {
        // The first wheel to get here creates the source and the later ones find it by this path,
        // so the names must match those in NewSkidSource.
        eng::Transform* shared = car->transform().Find("All Audio Sources/Skid Sound AudioSource");
        auto* source = shared ? shared->sceneObject().GetComponent<eng::AudioSource>() : nullptr;
        audioSource = source ? source : NewSkidSource(car->transform(), car->transform().position());
    } else {
        audioSource = NewSkidSource(car->transform(), transform().position());
    }

    if (!KVDSettings->dontUseAnyParticleEffects) {
        for (auto& entry : KVDGroundMaterials->frictions) {
            eng::ParticleSystem* ps = nullptr;
            if (auto* source = entry.groundParticles.Get()) {
                eng::SceneObject* copy = eng::Instantiate(*source, &transform());
                copy->transform().SetLocalPosition(eng::Vector3(0.f));
                copy->transform().SetLocalRotation(eng::Quaternion(1.f, 0.f, 0.f, 0.f));
                copy->SetActive(true);
                ps = copy->GetComponent<eng::ParticleSystem>();
                if (ps) ps->emission.enabled = false;
            }
            // Added even when null, so that index i here stays in step with row i of the friction
            // table.
            allWheelParticles.emplace_back(ps);
        }
    }

    // Front tags are negative, which is what IsFront tests. A wheel the car does not name goes by
    // its local z: -1.2 makes it rear left, 0 or more front left. It then also takes that tag's
    // share of stability braking.
    if (this == car->FrontLeftWheelCollider.Get()) wheelTag = wheelTag_FrontLeft;
    else if (this == car->FrontRightWheelCollider.Get()) wheelTag = wheelTag_FrontRight;
    else if (this == car->RearLeftWheelCollider.Get()) wheelTag = wheelTag_RearLeft;
    else if (this == car->RearRightWheelCollider.Get()) wheelTag = wheelTag_RearRight;
    else wheelTag = transform().localPosition().z >= 0 ? wheelTag_FrontLeft : wheelTag_RearLeft;
}

void KVD_WheelCollider::Start() {
    // SkidSound compares slip against this list when the wheels share one source.
    allWheelColliders.clear();
    if (auto* car = carController.Get())
        for (auto& w : car->allWheelColliders)
            if (w.Get() != this) allWheelColliders.push_back(w);
}

// ---------------------------------------------------------------- queries

bool KVD_WheelCollider::CheckGrounded() {
    // Reset first, so a wheel that leaves the ground does not keep the slip of its last contact.
    wheelHit = eng::WheelHit();
    auto* collider = wheelCollider.Get();
    isGrounded = collider && collider->GetGroundHit(wheelHit);
    return isGrounded;
}

void KVD_WheelCollider::WheelAlign() {
    auto* collider = wheelCollider.Get();
    auto* model = wheelModel.Get();
    if (!collider || !model) return;
    eng::Vector3 position;
    eng::Quaternion rotation;
    collider->GetWorldPose(position, rotation);
    model->SetPositionAndRotation(position, rotation);
}

void KVD_WheelCollider::StopAllEffect() {
    for (auto& p : allWheelParticles)
        if (auto* ps = p.Get()) {
            ps->emission.enabled = false;
            // Frictions switches an object on again at the next slip on its ground.
            ps->sceneObject().SetActive(false);
        }
}

float KVD_WheelCollider::rpm() const {
    auto* collider = wheelCollider.Get();
    return collider ? collider->rpm() : 0.f;
}

bool KVD_WheelCollider::OverTorque() const {
    auto* car = carController.Get();
    // True above top speed or with the engine off; ApplyMotorTorque then drops the torque to zero.
    return car && (car->speed > car->maxspeed || !car->engineRunning);
}

eng::WheelFrictionCurve KVD_WheelCollider::SetFrictionCurves(eng::WheelFrictionCurve curve, float extremumSlip,
                                                             float extremumValue, float asymptoteSlip,
                                                             float asymptoteValue) {
    // The curve is a copy, so the caller must assign the result; stiffness passes through
    // unchanged.
    curve.extremumSlip = extremumSlip;
    curve.extremumValue = extremumValue;
    curve.asymptoteSlip = asymptoteSlip;
    curve.asymptoteValue = asymptoteValue;
    return curve;
}

// ---------------------------------------------------------------- each frame

void KVD_WheelCollider::Update() {
    auto* car = carController.Get();
    if (!car || !wheelCollider) return;
    deltaTime = static_cast<float>(eng::Time::deltaTime());
    WheelAlign();
    // Front and rear wheels alike start from half the engine torque: 400 gives 200 before the cuts
    // and factors in ApplyMotorTorque.
    ApplyMotorTorque(car->engineTorque * 0.5f);
    if (IsFront()) ApplySteering();

    // The same 0.1 limit switches ABS off in ApplyBrakeTorque. At full handbrake a brakeTorque of
    // 2000 puts 3000 on each rear wheel.
    if (car->handbrakeInput > 0.1f) {
        // The front wheels get no brake call at all: they keep the last torque set.
        if (!IsFront()) ApplyBrakeTorque(car->brakeTorque * 1.5f * car->handbrakeInput);
    } else {
        // The rear wheels get half: a brakeTorque of 2000 at half pedal gives 1000 in front and
        // 500 behind.
        ApplyBrakeTorque(car->brakeTorque * Clamp01(car->BrakeInput()) * (IsFront() ? 1.f : 0.5f));
    }

    // Must follow the pedal and handbrake calls, since ApplyBrakeTorque replaces the wheel's
    // torque and does not add to it. With k = 1000 and frontSlip = -0.2 in understeer, the rear
    // left wheel gets 200 and the rear right 0.
    if (car->ESP) {
        float k = car->brakeTorque * car->ESPStrength;
        if (car->underSteering) {
            if (wheelTag == wheelTag_RearLeft) ApplyBrakeTorque(k * std::max(-car->frontSlip, 0.f));
            if (wheelTag == wheelTag_RearRight) ApplyBrakeTorque(k * std::max(car->frontSlip, 0.f));
        }
        if (car->overSteering) {
            if (wheelTag == wheelTag_FrontLeft) ApplyBrakeTorque(k * std::max(-car->rearSlip, 0.f));
            if (wheelTag == wheelTag_FrontRight) ApplyBrakeTorque(k * std::max(car->rearSlip, 0.f));
        }
    }

    // Frictions resets this to 2 at each slip, so dust already in the air has about two seconds
    // before its object goes inactive. `ap` makes the switch-off run once per countdown.
    waitTime -= deltaTime;
    if (waitTime < 0 && ap) {
        for (auto& p : allWheelParticles)
            if (auto* ps = p.Get()) ps->sceneObject().SetActive(false);
        ap = false;
    }
}

void KVD_WheelCollider::ApplyMotorTorque(float torque) {
    auto* car = carController.Get();
    auto* collider = wheelCollider.Get();
    if (!car || !collider) return;
    if (car->TCS) {
        float slip = wheelHit.forwardSlip;
        // The cut stops at the wheel's own torque: cut by the whole engine torque, a spinning wheel that
        // gets half of it is driven backwards, the driven wheels fight and the car cannot pull away.
        const float most = std::min(car->engineTorque, std::abs(torque));
        // Below 100 rpm, in either direction, traction control leaves the torque alone.
        if (std::abs(rpm()) >= 100) {
            if (slip > 0.25f) {
                car->TCSAct = true;
                // A torque of 200 at slip 0.5 and strength 1 loses 100; at slip 1.5 the cut stops
                // at 200 and leaves zero.
                torque -= Clamp(slip * torque * car->TCSStrength, 0.f, most);
            } else {
                car->TCSAct = false;
                // For positive torque, slip from 0 to 0.25 clamps to no change, while -0.3 at
                // strength 1 takes 200 down to 140.
                torque += Clamp(slip * torque * car->TCSStrength, -most, 0.f);
            }
        } else {
            car->TCSAct = false;
        }
    }
    // Comes after traction control, so the speed limit and a stopped engine override its result.
    if (OverTorque()) torque = 0;
    float curve = 1;
    if (!car->engineTorqueCurve.empty()) {
        // A gear beyond the list uses the last curve: with six curves, gear 7 reads index 5.
        int gear = std::clamp(car->currentGear, 0, static_cast<int>(car->engineTorqueCurve.size()) - 1);
        // Multiplying by direction makes a backward-rolling wheel read the curve at a positive
        // speed when direction is -1: -20 becomes 20.
        curve = car->engineTorqueCurve[size_t(gear)].Evaluate(wheelRPMToSpeed * float(car->direction));
    }
    // The factors multiply, so a full clutch or no gas gives zero. 200 at half clutch, gas 0.8,
    // and boost, curve and direction of 1 gives 80.
    collider->motorTorque = torque * (1.f - car->clutchInput) * car->boostInput * car->GasInput() * curve *
                            float(car->direction);
    if (auto* sounds = car->DamageAudio()) sounds->ApplyEngineSound(*car);
}

void KVD_WheelCollider::ApplySteering() {
    auto* car = carController.Get();
    auto* collider = wheelCollider.Get();
    if (!car || !collider) return;
    float limit = car->steerAngle;
    // The drift angle is added to the driver's input before clamping, except in gear 0. With a
    // limit of 40, steer 0.5 and drift 0.2 give 28.
    if (car->applyCounterSteering && car->currentGear != 0)
        steerAngle = Clamp(limit * (car->_steerInput + car->driftAngle), -limit, limit);
    else
        steerAngle = Clamp(limit * car->_steerInput, -limit, limit);
    collider->steerAngle = steerAngle;
}

void KVD_WheelCollider::ApplyBrakeTorque(float brake) {
    auto* car = carController.Get();
    auto* collider = wheelCollider.Get();
    if (!car || !collider) return;
    // Pulling the handbrake bypasses ABS, so the wheels it brakes can lock.
    if (car->ABS && car->handbrakeInput <= 0.1f) {
        // A locked wheel is released completely, not eased.
        if (std::abs(wheelHit.forwardSlip) * Clamp01(brake) >= car->ABSThreshold) {
            // `brake` is a torque, so 1 or more counts as full braking here: slip 0.4 against a
            // threshold of 0.35 releases the wheel at 2000.
            car->ABSAct = true;
            collider->brakeTorque = 0;
        } else {
            car->ABSAct = false;
            collider->brakeTorque = brake;
        }
    } else {
        collider->brakeTorque = brake;
    }
}

// ---------------------------------------------------------------- each physics step

void KVD_WheelCollider::FixedUpdate() {
    auto* car = carController.Get();
    auto* collider = wheelCollider.Get();
    if (!car || !collider) return;
    // At 870 rpm, radius 0.35 and scale 1 this gives 105. ApplyMotorTorque uses it to read the
    // gear's torque curve.
    wheelRPMToSpeed = collider->rpm() * collider->radius / 2.9f * car->transform().lossyScale().y;
    // Strictly between 16 and 34 the forward stiffness is 1. It takes effect only where Frictions
    // finds no row for the ground.
    orgForwardStiffness = car->speed > 16 && car->speed < 34 ? 1.f : defaultOrgForwardStiffnes;
    SkidMarks();
    Frictions();
    SkidSound();
}

void KVD_WheelCollider::SkidMarks() {
    wheelSlipAmountSideways = std::abs(wheelHit.sidewaysSlip);
    wheelSlipAmountForward = std::abs(wheelHit.forwardSlip);
    // Forward slip counts half: 0.3 sideways and 0.4 forward make 0.5. It is computed before the
    // early return because SkidSound needs it even without marks.
    totalSlip = wheelSlipAmountSideways + wheelSlipAmountForward * 0.5f;
    auto* marks = skidmarks.Get();
    if (!marks) return;
    auto* body = rigid.Get();
    eng::Vector3 v = body ? body->velocity() : eng::Vector3(0.f);
    // With startSlipValue 0.25, marks need more than 0.375 sideways or 0.75 forward.
    bool slipping = wheelSlipAmountSideways > startSlipValue * 1.5f || wheelSlipAmountForward > startSlipValue * 3.f;
    if (isGrounded && slipping && glm::length(v) > 1.f) {
        float dt = static_cast<float>(eng::Time::fixedDeltaTime());
        // The contact point is moved one physics step ahead along the velocity: 20 m/s over 0.02 s
        // is 0.4 m. The returned index goes back in next time, which keeps the strip joined.
        lastSkidmark = marks->AddSkidMark(wheelHit.point + v * dt, wheelHit.normal,
                                          Clamp01(totalSlip - startSlipValue), 0.275f, lastSkidmark);
    } else {
        // Ends the strip, so the next slip does not connect across the gap.
        lastSkidmark = -1;
    }
}

void KVD_WheelCollider::SetEmission(eng::ParticleSystem* system, bool on) {
    if (system) system->emission.enabled = on;
}

void KVD_WheelCollider::Frictions() {
    auto* collider = wheelCollider.Get();
    const bool particles = !KVDSettings->dontUseAnyParticleEffects;
    const auto& table = *physicsFrictions;
    eng::Collider* ground = isGrounded ? wheelHit.collider.Get() : nullptr;
    // -1 stands for no ground or ground without a physic material.
    int material = ground && ground->sharedMaterial() ? ground->sharedMaterial()->GetInstanceID() : -1;
    auto particleAt = [&](size_t i) { return i < allWheelParticles.size() ? allWheelParticles[i].Get() : nullptr; };

    bool matched = false;
    for (size_t i = 0; ground && i < table.size(); ++i) {
        const GroundMaterialFrictions& entry = table[i];
        // The loop does not stop at a match, so with duplicate ids the last row's grip and damping
        // stay.
        if (entry.materialInstanceId != material) continue;
        matched = true;
        forwardFrictionCurve.stiffness = entry.forwardStiffness;
        sidewaysFrictionCurve.stiffness = entry.sidewaysStiffness * tractionHelpedSidewaysStiffness;
        collider->forwardFriction = forwardFrictionCurve;
        collider->sidewaysFriction = sidewaysFrictionCurve;
        collider->wheelDampingRate = entry.damp;
        if (particles) emission = particleAt(i);
        audioClip = entry.groundSound;
        if (wheelSlipAmountSideways > entry.slip || wheelSlipAmountForward > entry.slip) {
            SetEmission(emission.Get(), true);
            if (auto* ps = particleAt(i)) ps->sceneObject().SetActive(true);
            // Each step of slipping restarts the countdown in Update.
            waitTime = 2;
            ap = true;
        } else {
            SetEmission(emission.Get(), false);
        }
    }
    // In the air or on unlisted ground the wheel uses its own stiffness, with damping and sound
    // from the first row. Emission is not switched on here.
    if (!matched) {
        forwardFrictionCurve.stiffness = orgForwardStiffness;
        sidewaysFrictionCurve.stiffness = orgSidewaysStiffness * tractionHelpedSidewaysStiffness;
        collider->forwardFriction = forwardFrictionCurve;
        collider->sidewaysFriction = sidewaysFrictionCurve;
        if (!table.empty()) {
            collider->wheelDampingRate = table[0].damp;
            audioClip = table[0].groundSound;
        }
        if (particles) emission = particleAt(0);
    }
    // Also stops dust from grounds the wheel has left. It runs last, so a row whose slip limit is
    // below startSlipValue still emits only above startSlipValue.
    if (particles && wheelSlipAmountSideways <= startSlipValue && wheelSlipAmountForward <= startSlipValue)
        for (auto& p : allWheelParticles) SetEmission(p.Get(), false);
}

void KVD_WheelCollider::SkidSound() {
    auto* source = audioSource.Get();
    if (!source) return;
    // Only the wheel that slips most drives the shared source; otherwise calmer wheels would fade
    // it out. Wheels with equal slip all go on.
    if (KVDSettings->useSharedAudioSources)
        for (auto& other : allWheelColliders)
            if (other && other->totalSlip > totalSlip) return;
    // Uses the frame time stored by Update: 0.02 s moves the volume a tenth of the way to its
    // target.
    float f = Clamp01(deltaTime * 5.f);
    auto* body = rigid.Get();
    if (totalSlip > startSlipValue) {
        // Assigned only when the ground's sound changes, so a playing clip is left alone.
        if (source->clip != audioClip) source->clip = audioClip;
        if (!source->isPlaying() && source->clip) source->Play();
        if (body && glm::length(body->velocity()) > 1.f) {
            source->volume = eng::Mathf::Lerp(source->volume, Clamp01(totalSlip - startSlipValue), f);
            // Pitch drops as the skid gets louder: 1.3 at silence, 1.1 at volume 0.5, 0.9 at full.
            source->pitch = 1.3f - 0.4f * Clamp01(source->volume);
        } else {
            source->volume = eng::Mathf::Lerp(source->volume, 0.f, f);
        }
    } else {
        source->volume = eng::Mathf::Lerp(source->volume, 0.f, f);
        // The fade only approaches zero, so playback stops at a small volume instead.
        if (source->volume <= 0.05f && source->isPlaying()) source->Stop();
    }
}
