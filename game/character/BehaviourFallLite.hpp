#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/LayerMask.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/character/RagdollController.hpp"

// Receives the collisions of the ragdoll's muscle bodies.
class ICollisionEventHandler {
public:
    virtual ~ICollisionEventHandler() = default;
    virtual void CollisionEnter(MuscleLite& muscle, const eng::Collision& collision) = 0;
};

class FallMuscleCollisionHandler {};

// What the active ragdoll does: blends the fall animation by height, switches collision detection,
// caps the hips speed, turns impacts into damage and death, cries while alive.
class BehaviourFallLite : public eng::Behaviour, public ICollisionEventHandler {
public:
    eng::Ref<RagdollController> ragdollController;
    bool dieOnIdling = false;
    float idlePositionThreshold = 0;
    int idleFrameThreshold = 10;
    int idleFrameCount = 0;
    eng::Ref<eng::Rigidbody> mainRigidbody;
    eng::Vector3 mainRigidbodyPreviousPosition{0.f};
    eng::LayerMask raycastLayers;
    std::string blendParameter = "FallBlend";
    float writheHeight = 4;
    float blendSpeed = 3;
    float hipLocalHeight = 1;
    eng::Ref<eng::AudioSource> damageSFX;
    std::vector<eng::AudioClip*> collsionClips;
    float damageLightSFXActiveThreshold = 25;
    float damageStrongSFXActiveThreshold = 25;
    float damageSFXResetDuration = 1;
    float muscleWeightReduction = 0.003f;
    float totalCollisionDamage = 0;
    float damageSFXResetTime = 0;
    eng::Ref<eng::AudioSource> screamSFX;
    std::vector<eng::AudioClip*> clips;
    bool isAlive = true;
    bool instantKillOnCollision = false;
    bool isDiscreteCollision = false;

    void Awake() override;
    void OnEnable() override;

    void ResetState();
    void OnFixedUpdate(float deltaTime);
    void OnUpdate(float deltaTime);
    void OnLateUpdate(float deltaTime);
    float GetGroundHeight() const;
    float GetBlendTarget(float groundHeight) const;
    void CollisionEnter(MuscleLite& muscle, const eng::Collision& collision) override;
    virtual void GroundTarget(eng::LayerMask layers);

private:
    eng::Routine CryRoutine();
    // The one place a death is declared: at most once per activation.
    void Kill();
};
