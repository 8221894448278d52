#pragma once
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/physics/WheelCollider.hpp"

namespace eng {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace eng
class KVD_CarController;
class KVD_GroundMaterials;
class KVD_Settings;
class KVD_Skidmarks;
struct GroundMaterialFrictions;

// The game's side of one wheel, beside the engine's wheel collider on the same object. Each frame it
// drives, steers and brakes the wheel (with traction control, ABS and stability braking) and puts the
// wheel model on the collider's pose; each physics step it measures slip, lays skid marks, picks grip,
// damping, dust and tyre sound by the ground's physic material, and drives the skid sound.
class KVD_WheelCollider : public eng::Behaviour {
public:
    static constexpr int wheelTag_FrontLeft = -1;
    static constexpr int wheelTag_FrontRight = -2;
    static constexpr int wheelTag_RearLeft = 1;
    static constexpr int wheelTag_RearRight = 2;
    static inline std::vector<int> sandTerrainIndexes;

    KVD_Settings* KVDSettings = nullptr;
    KVD_GroundMaterials* KVDGroundMaterials = nullptr;
    eng::Ref<eng::WheelCollider> wheelCollider;
    eng::Ref<KVD_CarController> carController;
    eng::Ref<eng::Rigidbody> rigid;
    std::vector<eng::Ref<KVD_WheelCollider>> allWheelColliders;
    eng::Ref<eng::Transform> wheelModel;
    float wheelRPMToSpeed = 0;
    eng::Ref<KVD_Skidmarks> skidmarks;
    float startSlipValue = 0.25f;
    int lastSkidmark = -1;
    float wheelSlipAmountForward = 0, wheelSlipAmountSideways = 0, totalSlip = 0;
    float orgForwardStiffness = 1, orgSidewaysStiffness = 1;
    eng::WheelFrictionCurve forwardFrictionCurve, sidewaysFrictionCurve;
    eng::Ref<eng::AudioSource> audioSource;
    eng::AudioClip* audioClip = nullptr;
    std::vector<eng::Ref<eng::ParticleSystem>> allWheelParticles;  // one per ground material (null when none)
    eng::Ref<eng::ParticleSystem> emission;  // the system of the current ground
    float tractionHelpedSidewaysStiffness = 1;
    float minForwardStiffness = 0.75f, maxForwardStiffness = 1;
    float minSidewaysStiffness = 0.75f, maxSidewaysStiffness = 1;
    float waitTime = 0;
    eng::Ref<eng::Transform> caliperTransform;
    eng::WheelFrictionCurve startForwardFrictionCurve, startSidewaysFrictionCurve;
    float startForceAppPointDistance = 0;
    bool ap = false;
    float defaultOrgForwardStiffnes = 1;
    int wheelTag = 0;
    eng::WheelHit wheelHit;
    bool isGrounded = false;
    float deltaTime = 0;
    std::vector<GroundMaterialFrictions>* physicsFrictions = nullptr;
    bool initialized = false;
    bool hasSkidmarks = false;
    float steerAngle = 0;

    KVD_WheelCollider() = default;
    KVD_WheelCollider(const KVD_WheelCollider& other) = default;

    bool CheckGrounded();
    void WheelAlign();
    void StopAllEffect();
    float rpm() const;
    bool IsFront() const { return wheelTag < 0; }

    void ApplyMotorTorque(float torque);
    void ApplySteering();
    void ApplyBrakeTorque(float brake);
    bool OverTorque() const;
    static eng::WheelFrictionCurve SetFrictionCurves(eng::WheelFrictionCurve curve, float extremumSlip,
                                                     float extremumValue, float asymptoteSlip, float asymptoteValue);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void SetUp();
    void SkidMarks();
    void Frictions();
    void SkidSound();
    void SetEmission(eng::ParticleSystem* system, bool on);
};
