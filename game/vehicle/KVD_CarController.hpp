#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Types.hpp"
#include "game/foundation/config/GameLayers.hpp"
#include "game/vehicle/CarLinks.hpp"
#include "game/vehicle/FollowPoint.hpp"

namespace eng {
class AudioClip;
class AudioSource;
class MeshFilter;
class ParticleSystem;
class Rigidbody;
class SceneObject;
struct Collision;
}  // namespace eng
class KVD_Settings;
class KVD_WheelCollider;
class SparkSlidingParticle;

// A point where the body scrapes along a surface; kept only while a collision keeps refreshing it.
struct SlideContactPoint {
    eng::Vector3 worldPosition{0.f};
    eng::Vector3 localPosition{0.f};
    bool retain = false;
};

// The drivable car of the Track, Ramp and Fly scenes: turns its inputs (written each frame by the
// driving HUD, the AI or a test driver) into motion through its engine, gearbox, wheels, helpers,
// own gravity and path following. It reads no device input.
//
// Split by topic: KVD_CarController.cpp (life cycle, inputs, operations), KVD_CarEngine.cpp (engine,
// torque curves, gearbox, clutch), KVD_CarPhysics.cpp (the physics step and its helpers),
// KVD_CarFollowPath.cpp (path following, race progress, lateral offsets).
class KVD_CarController : public eng::Behaviour {
public:
    // The standard gravity: a velocity change per physics step (-9.8 m/s² at 0.02 s steps).
    static constexpr eng::Vector3 standardGravityTimeStep{0.f, -0.196f, 0.f};

    int index = 0;
    KVD_Settings* KVDSettings = nullptr;
    float acceleration = 0, lastVelocity = 0;
    float totalTireSlip = 0;
    eng::Ref<eng::Rigidbody> rigid;
    bool sleepingRigid = false;

    eng::Ref<eng::Transform> FrontLeftWheelTransform, FrontRightWheelTransform, RearLeftWheelTransform,
        RearRightWheelTransform;
    eng::Ref<KVD_WheelCollider> FrontLeftWheelCollider, FrontRightWheelCollider, RearLeftWheelCollider,
        RearRightWheelCollider;
    std::vector<eng::Ref<KVD_WheelCollider>> allWheelColliders;
    eng::Ref<eng::Transform> COM;
    bool applyEngineTorqueToExtraRearWheelColliders = true;

    bool canControl = true;
    bool runEngineAtAwake = true;
    bool engineRunning = false;
    bool autoReverse = true;
    bool semiAutomaticGear = false;
    bool canGoReverseNow = false;

    // Engine and gears.
    std::vector<eng::AnimationCurve> engineTorqueCurve;
    std::vector<float> targetSpeedForGear;
    std::vector<float> maxSpeedForGear;
    float engineTorque = 2000;
    float brakeTorque = 2000;
    float maxEngineRPM = 7000;
    float minEngineRPM = 1000;
    float engineInertia = 1;
    bool useRevLimiter = true;
    bool useExhaustFlame = true;
    bool useClutchMarginAtFirstGear = true;
    float maxspeed = 220;
    int currentGear = 0;
    int totalGears = 6;
    float gearShiftingDelay = 0.35f;
    float gearShiftingThreshold = 0.85f;
    float clutchInertia = 0.25f;
    float orgGearShiftingThreshold = 0;
    bool changingGear = false;
    bool NGear = false;
    int direction = 1;
    float launched = 0;
    bool autoGenerateGearCurves = true;
    bool autoGenerateTargetSpeedsForChangingGear = true;

    // Steering and helpers.
    float steerAngle = 40;
    float highspeedsteerAngle = 15;
    float highspeedsteerAngleAtspeed = 100;
    float antiRollFrontHorizontal = 5000;
    float antiRollRearHorizontal = 5000;
    float antiRollVertical = 0;
    uint32_t downForceLayerCheck = GameLayers::DrivableMask;
    float downForce = 25;
    float downForceMaxSpeed = 50;
    float speed = 0;
    float orgMaxSpeed = 0;
    float resetTime = 0;
    float orgSteerAngle = 0;
    float fuelInput = 0;

    // Sound (the sources are made by the damage and audio part).
    eng::AudioClip* engineStartClip = nullptr;
    eng::Ref<eng::AudioSource> engineStartSound;
    eng::Ref<eng::AudioSource> engineSoundOn;
    eng::AudioClip* engineClipOn = nullptr;
    eng::Ref<eng::AudioSource> engineSoundOff;
    eng::AudioClip* engineClipOff = nullptr;
    eng::Ref<eng::AudioSource> engineSoundIdle;
    eng::AudioClip* engineClipIdle = nullptr;
    eng::Ref<eng::AudioSource> gearShiftingSound, crashSound, reversingSound, windSound, brakeSound, turboSound,
        blowSound;
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.75f;
    float minEngineSoundVolume = 0.05f;
    float maxEngineSoundVolume = 0.85f;

    eng::Ref<eng::SceneObject> allContactParticles;

    // Inputs.
    float gasInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float clutchInput = 0;
    float handbrakeInput = 0;
    float boostInput = 1;
    bool cutGas = false;
    float idleInput = 0;
    bool isSpinning = false;
    bool permanentGas = false;
    float _steerInput = 0;
    float engineRPM = 0;
    float rawEngineRPM = 0;

    // Damage.
    bool useDamage = true;
    bool meshDeformable = false;
    std::vector<std::vector<eng::Vector3>> originalMeshData;
    std::vector<eng::Ref<eng::MeshFilter>> deformableMeshFilters;
    float randomizeVertices = 1;
    float damageRadius = 0.5f;
    float minimumVertDistanceForDamagedMesh = 0.002f;
    bool repaired = true;
    float maximumDamage = 0.5f;
    float minimumCollisionForce = 5;
    float damageMultiplier = 1;
    int maximumContactSparkle = 1;
    std::vector<eng::Ref<eng::ParticleSystem>> contactSparkeList;
    eng::Ref<SparkSlidingParticle> slidingSparkVFX;
    bool slidingSparkAvailable = false;
    bool repairNow = false;
    eng::Vector3 localVector{0.f};
    eng::Quaternion rot{1.f, 0.f, 0.f, 0.f};

    // Helper state.
    float oldRotation = 0;
    eng::Ref<eng::Transform> velocityDirection, steeringDirection;
    float velocityAngle = 0, angle = 0, angularVelo = 0;
    bool ABS = true, TCS = true, ESP = true, steeringHelper = true, tractionHelper = true;
    float ABSThreshold = 0.35f;
    float TCSThreshold = 0.25f;
    float TCSStrength = 1;
    float ESPThreshold = 0.25f;
    float ESPStrength = 0.25f;
    float steerHelperLinearVelStrength = 0.1f;
    float steerHelperAngularVelStrength = 0.1f;
    float tractionHelperStrength = 0.1f;
    bool ABSAct = false, TCSAct = false, ESPAct = false;
    bool overSteering = false, underSteering = false;
    float driftAngle = 0;
    bool driftingNow = false;
    bool applyCounterSteering = true;
    float frontSlip = 0, rearSlip = 0;

    // Nitro: the ICarNitro behaviour on the nitro child.
    eng::Ref<eng::Behaviour> turboController;
    bool useTurbo = false;
    float turboInput = 0;

    // Gravity.
    float gravityScale = 1;
    eng::Vector3 gravityTimeStep = standardGravityTimeStep;

    eng::RoutineHandle contactCo;

    float defaultEngineTorque = 0, driftEngineTorque = 0;
    float stability = 0.3f;
    float stabilitySpeed = 1500;

    float fixedDeltaTime = 0.02f;
    float deltaTime = 0;
    eng::Vector3 directionUp{0.f, 1.f, 0.f};

    eng::Callback<> OnEngineDead;
    eng::Callback<const eng::Collision&> OnCollision;

    std::vector<SlideContactPoint> slideCollisionPoints;

    bool isFullGrounded = false, isGrounded = false;
    eng::Ref<eng::Object> skidMat;
    eng::Vector3 groundedNormal{0.f, 1.f, 0.f};

    uint32_t downForceCheckLayerBitmask = GameLayers::DrivableMask;
    float downForceMagnitude = 0;
    int raycastFrameInterval = 3;
    int raycastFrameIndex = 0;

    // Path following.
    std::vector<FollowPoint> points;
    float followPathSteeringSensitivity = 2;
    int pointIndex = 0;
    float lateralOffset = 0;
    bool isFollowingPath = false;
    bool gravityBlending = true;
    eng::Vector3 currentPathPosition{0.f};
    eng::Quaternion currentPathRotation{1.f, 0.f, 0.f, 0.f};
    bool followingPathGroundCheck = false;
    bool receiveInputSteering = false;
    bool calculateLateralOffset = false;
    float handSteerInput = 0;
    float autoSteerInput = 0;
    float maxLateralOffset = 10;
    float lateralOffsetSpeed = 12;

    // AI and play-mode links (see CarLinks.hpp).
    bool isAI = false;
    eng::Ref<eng::Behaviour> carAIHandler;
    eng::Ref<eng::Behaviour> trackGameplay;
    eng::Ref<eng::Behaviour> damageAudio;
    bool isRespawnProgress = true;
    int progressIndex = 0;

    KVD_CarController() = default;
    // A copy takes the settings; callbacks, routines and links to objects outside the copy start empty.
    KVD_CarController(const KVD_CarController& other) = default;

    // --- inputs
    bool automaticGear() const;
    float GasInput() const;
    void SetGasInput(float value) { gasInput = value; }
    float BrakeInput() const;
    void SetBrakeInput(float value) { brakeInput = value; }
    float BoostInput() const { return boostInput; }
    void SetBoostInput(float value) { boostInput = value; }

    // --- operations
    void EnableEngineControl();
    void DisableEngineControl();
    void EngineDead();
    void StartEngine();
    void KillEngine();
    void UpdateLateralOffset(float steerInput);
    void SetUseTurbo(bool flag);
    void PrepCarPhyics();
    void ResetWheels();
    void ResetAudios();
    bool IsNitroActive() const;
    void StopNitro();
    void SetCarAIHandler(eng::Behaviour* handler) { carAIHandler = handler; }
    eng::Behaviour* GetCarAIHandler() const { return carAIHandler.Get(); }
    void Inputs();

    // --- engine and gearbox (KVD_CarEngine.cpp)
    void TorqueCurve();
    void Engine();
    void GearBox();
    void Clutch();
    void RevLimiter();
    eng::Routine ChangingGear(int gear);

    // --- physics step (KVD_CarPhysics.cpp)
    void FixedUpdate() override;
    void GroundCheck();
    void DownForce();
    void AntiRollBars();
    void DriftState();
    void SteerHelper();
    void TractionHelper();
    void ESPCheck();

    // --- path following (KVD_CarFollowPath.cpp)
    void FollowPath();
    void FindClosestPoint();
    void GetForwardTransform(int index, float distance, eng::Vector3& position, eng::Quaternion& rotation) const;
    void UpdateRaceProgressIndex();
    float GetCarRaceProgress() const;
    float GetStartLatteralOffset() const;
    float GetCurrentLateralOffset() const;

    // --- AI (KVD_CarAI.cpp)
    // Puts a stuck or fallen AI car back at the player's last checkpoint, else at its start slot,
    // held kinematic until its driver starts it again.
    void RespawnAI();
    // An AI car crossed a checkpoint volume (its behaviour).
    void AICrossCheckPoint(eng::Behaviour* checkPoint);

    // --- links
    ITrackGamePlayQueries* TrackQueries() const { return LinkAs<ITrackGamePlayQueries>(trackGameplay); }
    ICarNitro* Nitro() const { return LinkAs<ICarNitro>(turboController); }
    ICarAIDriver* AIDriver() const { return LinkAs<ICarAIDriver>(carAIHandler); }
    ICarDamageAudio* DamageAudio() const { return LinkAs<ICarDamageAudio>(damageAudio); }

    // The forward speed of the body in its own frame, m/s.
    float LocalForwardVelocity() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;

private:
    eng::Routine StartEngineDelayed();
    void EnsureDirectionTransforms();
};
