/*
 * Runs the car's life cycle and prepares its inputs outside the physics step. Awake binds the
 * body, wheels, nitro and sounds, Start adds spark effects and values derived from the settings,
 * and Update settles the raw inputs before it advances launch and nitro. GasInput and BrakeInput
 * turn the raw pedals into what the drivetrain should see, depending on gear direction, fuel and
 * shifting. Enabling and disabling engine control switches fuel, control and handbrake, and Update
 * then enforces the loss of control each frame.
 */
#include "game/vehicle/KVD_CarController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/foundation/config/ConstantParameters.hpp"
#include "game/vehicle/KVD_Settings.hpp"
#include "game/vehicle/KVD_WheelCollider.hpp"
#include "game/vehicle/SparkSlidingParticle.hpp"

using eng::Mathf::Clamp01;

// ---------------------------------------------------------------- inputs

bool KVD_CarController::automaticGear() const { return KVDSettings ? KVDSettings->useAutomaticGear : true; }

// With automatic gears the pedals trade places when `direction` is not 1: a brakeInput of 0.8 then
// gives 0.8 gas, and BrakeInput reads the gas pedal. Fuel at or below 0.25, a running gear change
// or cutGas each force the result to 0.
float KVD_CarController::GasInput() const {
    if (fuelInput <= 0.25f) return 0;
    if (changingGear || cutGas) return 0;
    if (!automaticGear() || semiAutomaticGear) return Clamp01(gasInput);
    return Clamp01(direction == 1 ? gasInput : brakeInput);
}

// The mirror of GasInput, but fuel and gear changes do not affect it. cutGas silences the brake
// only with automatic gears; in manual and semi-automatic mode the brake pedal still gets through.
float KVD_CarController::BrakeInput() const {
    if (!automaticGear() || semiAutomaticGear) return Clamp01(brakeInput);
    if (cutGas) return 0;
    return Clamp01(direction == 1 ? brakeInput : gasInput);
}

void KVD_CarController::Inputs() {
    if (permanentGas) gasInput = 1;
}

// ---------------------------------------------------------------- life cycle

void KVD_CarController::Awake() {
    // Set first, since the body setup below reads it. Until then automaticGear answers true.
    KVDSettings = &KVD_Settings::Instance();
    gravityTimeStep = standardGravityTimeStep;
    rigid = GetComponent<eng::Rigidbody>();
    if (auto* body = rigid.Get()) {
        body->SetMaxAngularVelocity(KVDSettings->maxAngularVelocity);
        body->SetDrag(ConstantParameters::defaultRigidDrag);
        body->SetUseGravity(false);  // the car's own gravity is a per-step velocity change
    } else {
        eng::LogError("KVD_CarController on " + sceneObject().name + " has no rigid body");
    }
    // Found by interface, not by class; if several behaviours match, the last one is kept.
    for (auto* b : GetComponents<eng::Behaviour>())
        if (dynamic_cast<ICarDamageAudio*>(b)) damageAudio = b;

    // Must follow the body lookup, because the nitro is handed that body as its target.
    if (auto* nitro = Nitro()) {
        nitro->SetTarget(rigid.Get());
        nitro->Initialize();
    }

    // A copied car can arrive with this list already filled, so it is emptied before its own
    // wheels are collected.
    allWheelColliders.clear();
    for (auto* w : GetComponentsInChildren<KVD_WheelCollider>(true)) allWheelColliders.emplace_back(w);
    auto model = [](const eng::Ref<KVD_WheelCollider>& wheel, const eng::Ref<eng::Transform>& t) {
        if (auto* w = wheel.Get()) w->wheelModel = t;
    };
    model(FrontLeftWheelCollider, FrontLeftWheelTransform);
    model(FrontRightWheelCollider, FrontRightWheelTransform);
    model(RearLeftWheelCollider, RearLeftWheelTransform);
    model(RearRightWheelCollider, RearRightWheelTransform);

    // Keeps the configured angle, because steerAngle itself can change later, for example to 0 in
    // RespawnAI.
    orgSteerAngle = steerAngle;

    // Parent for the contact sparks that Start creates. It is inactive, so the copies below it
    // stay dormant until it is activated.
    auto* particles = eng::SceneObject::Create("All Contact Particles", &transform());
    particles->SetActive(false);
    allContactParticles = particles;

    TorqueCurve();
    if (auto* sounds = DamageAudio()) sounds->CreateSounds(*this);

    if (runEngineAtAwake) StartEngine();
    downForceCheckLayerBitmask = downForceLayerCheck;
    EnsureDirectionTransforms();
    // The nitro was initialised above even when useTurbo is off, so SetUseTurbo only has to switch
    // its object on.
    if (auto* nitro = turboController.Get()) nitro->sceneObject().SetActive(useTurbo);
}

void KVD_CarController::EnsureDirectionTransforms() {
    auto make = [&](eng::Ref<eng::Transform>& field, const char* name, eng::Vector3 at) {
        // A marker that is already assigned is kept, so a second call creates nothing.
        if (field) return;
        auto* o = eng::SceneObject::Create(name, &transform());
        o->transform().SetLocalPosition(at);
        o->transform().SetLocalRotation(eng::Quaternion(1.f, 0.f, 0.f, 0.f));
        o->transform().SetLocalScale({0.1f, 0.1f, 3.f});
        field = &o->transform();
    };
    make(steeringDirection, "Steering Direction", {1.f, 2.f, 0.f});
    make(velocityDirection, "Velocity Direction", {-1.f, 2.f, 0.f});
}

void KVD_CarController::Start() {
    const KVD_Settings& settings = *KVDSettings;
    if (auto* spark = settings.contactSparkVFX.Get(); spark && allContactParticles) {
        for (int i = 0; i < maximumContactSparkle; ++i) {
            eng::SceneObject* copy = eng::Instantiate(*spark, transform().position(), eng::Quaternion(1.f, 0.f, 0.f, 0.f),
                                                      &allContactParticles->transform());
            if (auto* ps = copy->GetComponent<eng::ParticleSystem>()) {
                // Emission starts off so that a spark does not show before a contact asks for it.
                ps->emission.enabled = false;
                // Copies without a particle system are left out, so the pool can hold fewer than
                // maximumContactSparkle entries.
                contactSparkeList.emplace_back(ps);
            }
        }
    }
    if (auto* spark = settings.slidingSparkVFX.Get()) {
        eng::SceneObject* copy = eng::Instantiate(*spark, &transform());
        copy->SetActive(true);
        slidingSparkVFX = copy->GetComponent<SparkSlidingParticle>();
        slidingSparkAvailable = static_cast<bool>(slidingSparkVFX);
    }
    if (useDamage)
        if (auto* damage = DamageAudio()) damage->SetUpDamage(*this);
    // Both values are fixed from the torque at start: 2000 gives a default of 2000 and a drift
    // torque of 2600. Later changes to engineTorque do not reach them.
    defaultEngineTorque = engineTorque;
    driftEngineTorque = engineTorque * 1.3f;
    // The marker's position is in world space while the body wants its centre of mass in local
    // space, hence the conversion.
    if (auto* body = rigid.Get(); body && COM) body->SetCenterOfMass(transform().InverseTransformPoint(COM->position()));
}

// A changingGear left over from an interrupted shift would hold GasInput at 0, so enabling the car
// starts it again in the first gear entry with no shift running.
void KVD_CarController::OnEnable() {
    currentGear = 0;
    changingGear = false;
}

void KVD_CarController::Update() {
    deltaTime = static_cast<float>(eng::Time::deltaTime());
    directionUp = transform().up();
    // Without control the pedals are overwritten every frame, so values written by the HUD or the
    // AI do not last, and the full handbrake holds the car. Permanent gas applies here only to a
    // controlled car that is not driven by AI.
    if (!canControl) {
        gasInput = 0;
        brakeInput = 0;
        handbrakeInput = 1;
        boostInput = 1;
    } else if (!isAI && permanentGas) {
        gasInput = 1;
    }
    if (auto* sounds = DamageAudio()) sounds->FrameUpdate(*this);
    _steerInput = isFollowingPath ? autoSteerInput : handSteerInput;
    float gas = GasInput();
    // Rises with gas times time and drains by one per second below 0.1 gas, held between 0 and 1.
    // From 0, full gas fills it in one second and half gas in two.
    launched = Clamp01(gas >= 0.1f ? launched + gas * deltaTime : launched - deltaTime);
    if (useTurbo)
        if (auto* nitro = Nitro()) nitro->OnUpdate(turboInput, deltaTime);
    if (auto* track = TrackQueries(); track && track->IsTrackMode()) UpdateRaceProgressIndex();
}

void KVD_CarController::OnCollisionEnter(const eng::Collision& collision) {
    OnCollision.Invoke(collision);
    if (auto* damage = DamageAudio()) damage->OnCollisionEnter(*this, collision);
}

void KVD_CarController::OnCollisionStay(const eng::Collision& collision) {
    if (auto* damage = DamageAudio()) damage->OnCollisionStay(*this, collision);
}

// ---------------------------------------------------------------- engine on and off

eng::Routine KVD_CarController::StartEngineDelayed() {
    // The engine counts as stopped during the first second of the start. Then running and fuel are
    // set together, and a fuel of 1 lets GasInput past its 0.25 threshold.
    engineRunning = false;
    if (auto* sounds = DamageAudio()) sounds->EngineStartSound(*this);
    co_await eng::WaitSeconds(1);
    engineRunning = true;
    fuelInput = 1;
    co_await eng::WaitSeconds(1);
}

void KVD_CarController::StartEngine() {
    // On an inactive car no start routine is launched, so the engine stays as it was.
    if (sceneObject().activeInHierarchy()) StartRoutine(StartEngineDelayed());
}

void KVD_CarController::EnableEngineControl() {
    StartEngine();
    canControl = true;
    handbrakeInput = 0;
}

// Fuel at 0 makes GasInput return 0 at once, without waiting for the next Update to clear the
// pedals.
void KVD_CarController::DisableEngineControl() {
    engineRunning = false;
    fuelInput = 0;
    canControl = false;
    handbrakeInput = 1;
    if (auto* sounds = DamageAudio()) sounds->ReversingSound(*this, false);
    if (auto* reverse = reversingSound.Get()) reverse->Stop();
}

// Listeners run after the controls are off, so they find a car that no longer takes gas.
void KVD_CarController::EngineDead() {
    DisableEngineControl();
    OnEngineDead.Invoke();
}

// Unlike DisableEngineControl, this leaves canControl and the handbrake alone: the car gets no gas
// but still accepts braking and steering.
void KVD_CarController::KillEngine() {
    engineRunning = false;
    fuelInput = 0;
}

// ---------------------------------------------------------------- small operations

void KVD_CarController::UpdateLateralOffset(float steer) {
    if (!isFollowingPath) return;
    // Only the sign of `steer` counts, not its size. At the default speed of 12, a frame of 0.02
    // seconds shifts the offset by 0.24.
    if (steer < 0) lateralOffset -= lateralOffsetSpeed * deltaTime;
    else if (steer > 0) lateralOffset += lateralOffsetSpeed * deltaTime;
}

void KVD_CarController::SetUseTurbo(bool flag) {
    if (flag == useTurbo) return;
    useTurbo = flag;
    if (auto* nitro = turboController.Get()) nitro->sceneObject().SetActive(flag);
}

void KVD_CarController::PrepCarPhyics() {
    // A car built and taken in the same scene build has not run its creation step yet: release the
    // same wheels and body the builder held.
    for (auto* ref : {&FrontLeftWheelCollider, &FrontRightWheelCollider, &RearLeftWheelCollider, &RearRightWheelCollider})
        if (auto* wheel = ref->Get()) wheel->SetEnabled(true);
    for (auto& w : allWheelColliders)
        if (auto* wheel = w.Get()) wheel->SetEnabled(true);
    auto* body = rigid.Get() ? rigid.Get() : GetComponent<eng::Rigidbody>();
    if (body) body->SetConstraints(eng::RigidbodyConstraints::None);
}

void KVD_CarController::ResetWheels() {
    for (auto& w : allWheelColliders)
        if (auto* wheel = w.Get()) {
            wheel->WheelAlign();
            wheel->StopAllEffect();
        }
}

// Sources are paused, not stopped, so they can resume from where they were.
void KVD_CarController::ResetAudios() {
    for (auto* source : GetComponentsInChildren<eng::AudioSource>(true))
        if (source->isPlaying()) source->Pause();
}

bool KVD_CarController::IsNitroActive() const {
    auto* nitro = Nitro();
    return nitro && nitro->isActive();
}

void KVD_CarController::StopNitro() {
    turboInput = 0;
    auto* track = TrackQueries();
    if (!track) return;
    if (auto* hud = track->kvdUIController()) hud->StopNitro();
    if (auto* nitro = Nitro()) {
        nitro->StopFx();
        nitro->ResetState();
    }
}

// The z part of the velocity in the car's frame: negative when rolling backwards, near 0 in a
// purely sideways slide, and 0 when there is no body.
float KVD_CarController::LocalForwardVelocity() const {
    auto* body = rigid.Get();
    return body ? transform().InverseTransformDirection(body->velocity()).z : 0.f;
}
