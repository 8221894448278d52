#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/anim/HumanBodyBones.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"

class BehaviourFallLite;

// One physical bone of the ragdoll: its body, the joint to the muscle it hangs from, and the
// animated bone it follows and writes back to.
struct MuscleLite {
    std::string name;
    eng::Ref<eng::ConfigurableJoint> joint;
    eng::Ref<eng::Transform> target;
    eng::HumanBodyBones boneType = eng::HumanBodyBones::Hips;
    float pinWeightMlp = 1, muscleWeightMlp = 1, muscleDamperMlp = 1, mappingWeightMlp = 1;
    float rootScale = 1;
    eng::Ref<eng::Transform> transform;
    eng::Ref<eng::Rigidbody> rigidbody;
    eng::Vector3 positionOffset{0.f};
    int index = 0;
    eng::JointDrive slerpDrive;
    eng::Quaternion defaultLocalRotation{1, 0, 0, 0}, toJointSpaceInverse{1, 0, 0, 0}, toJointSpaceDefault{1, 0, 0, 0},
        targetAnimatedRotation{1, 0, 0, 0}, defaultTargetLocalRotation{1, 0, 0, 0}, toParentSpace{1, 0, 0, 0},
        targetAnimatedWorldRotation{1, 0, 0, 0}, defaultRotation{1, 0, 0, 0};
    eng::Vector3 defaultPosition{0.f}, defaultTargetLocalPosition{0.f};
    float lastJointDriveRotationWeight = -1, lastRotationDamper = -1;
    bool initiated = false;
    eng::Ref<eng::Transform> connectedBodyTarget, connectedBodyTransform, targetParent;
    bool directTargetParent = false;
    eng::Vector3 targetVelocity{0.f}, targetAnimatedCenterOfMass{0.f};
    // How many times the drive was written to the joint (the write is skipped while unchanged).
    int driveWrites = 0;

    void Initiate(std::vector<MuscleLite>& colleagues);
    void Read();
    void FixTargetTransforms();
    void Reset();
    void MoveToTarget();
    void ClearVelocities();
    void Pin(float pinWeightMaster, float pinPow, float pinDistanceFalloff, bool angularPinning);
    void MuscleRotation(float muscleWeightMaster, float muscleSpring, float muscleDamper);
    void Map(float mappingWeightMaster);
    void UpdateAnchor(bool supportTranslationAnimation);
    eng::Quaternion LocalToJointSpace(eng::Quaternion localRotation) const;
    void Update(float pinWeightMaster, bool angularPinning, float muscleWeightMaster, float muscleSpring,
                float muscleDamper);

    eng::Quaternion targetParentRotation() const;
    eng::Quaternion parentRotation() const;
    eng::Quaternion localRotation() const;
    eng::Quaternion targetLocalRotation() const;

    static eng::Vector3 TransformPointUnscaled(const eng::Transform& t, eng::Vector3 point);
    static eng::Vector3 InverseTransformPointUnscaled(eng::Vector3 position, eng::Quaternion rotation,
                                                      eng::Vector3 point);
    static eng::Vector3 AngularAcceleration(eng::Quaternion from, eng::Quaternion to, float physicsStep);
};

// Runs the ragdoll bound to an animated character: muscles pull the joints toward the animated
// pose, then the physical pose is written back onto the bones.
class RagdollController : public eng::Behaviour {
public:
    eng::Callback<> OnDie;
    eng::Ref<BehaviourFallLite> fallLite;
    eng::Ref<eng::Transform> targetRoot;
    eng::Ref<eng::Animator> targetAnimator;
    float scale = 1;
    bool fixTargetTransforms = true;
    float mappingWeight = 1, pinWeight = 1, muscleWeight = 1, muscleSpring = 1000, muscleDamper = 100;
    bool updateJointAnchors = true;
    bool angularPinning = false;
    std::vector<MuscleLite> muscles;
    std::vector<eng::Ref<eng::Collider>> colliders;

    void Initiate();
    void SetActive(bool active);
    void Activate();
    void Read();
    void Write();
    void FixTargetTransforms();
    void ApplyVelocity(eng::Vector3 velocity);
    void SetColliderMaterial(const eng::PhysicMaterialRef& material);
    // Raises OnDie, at most once per activation whoever reports the death.
    void Die();
    bool hasDied() const { return died_; }

    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool died_ = false;
};
