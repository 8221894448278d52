/*
 * Controls a ragdoll during a fall, from scream to death. Each physics step measures the height
 * above ground, adjusts the animation blend and collision mode, caps the speed and counts idle
 * steps. Collisions add to a damage total that wears down the muscle weight, and the character
 * dies when that reaches zero. OnUpdate turns the same total into an impact sound and then clears
 * it, so the total covers the collisions since the last update.
 */
#include "game/character/BehaviourFallLite.hpp"

#include <cmath>
#include <limits>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "game/character/MuscleCollsionCallback.hpp"
#include "game/foundation/audio/AudioMaster.hpp"
#include "game/foundation/audio/AudioUtility.hpp"

using namespace eng;

namespace {
constexpr float kMaxHipsSpeed = 24;
constexpr float kDiscreteHeight = 20;
}  // namespace

void BehaviourFallLite::Awake() {
    ResetState();
    if (RagdollController* rc = ragdollController.Get()) {
        for (size_t i = 0; i < rc->muscles.size(); ++i) {
            ConfigurableJoint* j = rc->muscles[i].joint.Get();
            if (!j) continue;
            // An existing callback component is reused, so a joint does not report the same
            // collision twice. The index matches the muscle's place in the controller's list.
            auto* cb = j->sceneObject().GetComponent<MuscleCollsionCallback>();
            if (!cb) cb = j->sceneObject().AddComponent<MuscleCollsionCallback>();
            cb->handler = this;
            cb->ragdollController = rc;
            cb->muscleIndex = static_cast<int>(i);
        }
    }
    if (AudioSource* s = damageSFX.Get()) AudioUtility::SetAudioGroup(*s, AudioGroup::Car);
}

void BehaviourFallLite::OnEnable() { StartRoutine(CryRoutine()); }

Routine BehaviourFallLite::CryRoutine() {
    co_await WaitSeconds(0.75f);
    float t = 0;
    int last = -1;
    // Death or zero muscle weight ends the routine for good; it starts again only from OnEnable.
    while (isAlive && ragdollController.Get() && ragdollController->muscleWeight > 0) {
        AudioSource* source = screamSFX.Get();
        int count = static_cast<int>(clips.size());
        // No clips or no source: stay silent rather than index an empty set.
        if (t <= 0 && count > 0 && source) {
            int i = count > 1 ? Random::Range(0, count - 1) : 0;
            // A repeated draw moves on to the next index, wrapping at the end, so with two or more
            // clips no index is picked twice in a row.
            if (i == last) i = (i + 1) % count;
            last = i;
            if (AudioClip* clip = clips[static_cast<size_t>(i)]) {
                source->clip = clip;
                source->Play();
                // The wait is the clip's length plus a short gap: a 2 s clip sets 2.1, which
                // counts down each frame before the next scream.
                t = clip->length() + 0.1f;
            }
        }
        t -= Time::deltaTime();
        co_await NextFrame();
    }
}

void BehaviourFallLite::ResetState() {
    isAlive = true;
    idleFrameCount = 0;
    RagdollController* rc = ragdollController.Get();
    mainRigidbody = nullptr;
    if (rc && !rc->muscles.empty())
        if (ConfigurableJoint* j = rc->muscles[0].joint.Get()) mainRigidbody = j->sceneObject().GetComponent<Rigidbody>();
    // Starts the idle check from the current position; otherwise the first step would be compared
    // with an old one.
    if (Rigidbody* rb = mainRigidbody.Get()) mainRigidbodyPreviousPosition = rb->position();
}

void BehaviourFallLite::Kill() {
    if (!isAlive) return;
    // Cleared before Die(), so a nested or repeated call returns early and Die() runs once until
    // ResetState.
    isAlive = false;
    if (RagdollController* rc = ragdollController.Get()) rc->Die();
}

// Casts along the target root's own down direction, or world down without a root. Infinity stands
// for no ground within 100 units or no hips body, and callers treat it as very high up.
float BehaviourFallLite::GetGroundHeight() const {
    Rigidbody* rb = mainRigidbody.Get();
    RagdollController* rc = ragdollController.Get();
    if (!rb) return Mathf::Infinity;
    Vector3 down(0, -1, 0);
    if (rc && rc->targetRoot.Get()) down = -rc->targetRoot->up();
    RaycastHit hit;
    if (Physics::Raycast(rb->position(), down, hit, 100, raycastLayers)) return hit.distance;
    return Mathf::Infinity;
}

float BehaviourFallLite::GetBlendTarget(float groundHeight) const { return writheHeight < groundHeight ? 1.f : 0.f; }

void BehaviourFallLite::OnFixedUpdate(float deltaTime) {
    RagdollController* rc = ragdollController.Get();
    if (!rc) return;
    float h = GetGroundHeight();
    if (Animator* a = rc->targetAnimator.Get()) {
        float current = a->GetFloat(blendParameter);
        // Moves by at most blendSpeed * deltaTime each step, so crossing writheHeight fades the
        // pose instead of snapping it.
        a->SetFloat(blendParameter, Mathf::MoveTowards(current, GetBlendTarget(h), blendSpeed * deltaTime));
    }
    // The flag limits the mode change to the step that crosses the height. Above it, or with no
    // ground found, the bodies use the discrete mode; nearer the ground they return to continuous
    // detection so fast limbs do not pass through thin colliders.
    if (h > kDiscreteHeight && !isDiscreteCollision) {
        for (auto& m : rc->muscles)
            if (auto* rb = m.rigidbody.Get()) rb->SetCollisionDetectionMode(CollisionDetectionMode::Discrete);
        isDiscreteCollision = true;
    } else if (h <= kDiscreteHeight && isDiscreteCollision) {
        for (auto& m : rc->muscles)
            if (auto* rb = m.rigidbody.Get()) rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
        isDiscreteCollision = false;
    }
    Rigidbody* hips = mainRigidbody.Get();
    if (!hips) return;
    Vector3 v = hips->velocity();
    // Compares squared lengths, so the square root is taken only when the cap is exceeded.
    if (glm::dot(v, v) > kMaxHipsSpeed * kMaxHipsSpeed) {
        // Slowing the hips alone lets the limbs, still at full speed, drag them back above the cap
        // within the step: the whole body slows by the same factor.
        float k = kMaxHipsSpeed / glm::length(v);
        // At a hips speed of 48 the factor is 24 / 48 = 0.5, and every limb is halved. The hips
        // are skipped here and set below from the saved velocity, so they are not scaled twice.
        for (auto& m : rc->muscles)
            if (auto* rb = m.rigidbody.Get(); rb && rb != hips) rb->SetVelocity(rb->velocity() * k);
        hips->SetVelocity(v * k);
    }
    Vector3 p = hips->position();
    if (isAlive && dieOnIdling) {
        if (glm::length(p - mainRigidbodyPreviousPosition) < idlePositionThreshold) {
            // Only consecutive still steps count. With a threshold of 3, the third still step
            // kills, and one larger move starts the count again.
            if (++idleFrameCount >= idleFrameThreshold) Kill();
        } else {
            idleFrameCount = 0;
        }
    }
    mainRigidbodyPreviousPosition = p;
}

void BehaviourFallLite::CollisionEnter(MuscleLite& /*muscle*/, const Collision& collision) {
    RagdollController* rc = ragdollController.Get();
    if (!rc) return;
    Vector3 v = collision.relativeVelocity;
    Vector3 n = collision.contacts.empty() ? Vector3(0.f) : collision.contacts.front().normal;
    float along = glm::dot(v, n);
    // The squared projection on the contact normal, capped at 1, weights the impact. A head-on hit
    // at speed 3 gives min(1, 9) and adds 3; one at 0.5 gives 0.25 and adds 0.125. A collision
    // without contacts has a zero normal and adds nothing.
    totalCollisionDamage += glm::length(v) * std::min(1.f, along * along);
    if (rc->muscleWeight > 0) {
        // The frame's running total, not this contact's share: more contacts, more damage.
        rc->muscleWeight -= totalCollisionDamage * muscleWeightReduction;
        // Clamping to exactly 0 is what makes the equality test below work.
        if (rc->muscleWeight <= 0 || instantKillOnCollision) rc->muscleWeight = 0;
    }
    if (rc->muscleWeight == 0 && isAlive) Kill();
}

void BehaviourFallLite::OnUpdate(float deltaTime) {
    // The timer must have run below zero, so a series of impacts gives one sound per reset period.
    if (totalCollisionDamage > damageLightSFXActiveThreshold && damageSFXResetTime < 0) {
        bool strong = totalCollisionDamage > damageStrongSFXActiveThreshold;
        // Clips 0 and 1 are the light pair, 2 and 3 the strong pair, so the order of the set
        // matters.
        size_t first = strong ? 2 : 0;
        AudioSource* source = damageSFX.Get();
        // A set shorter than the pair this impact reads stays silent.
        if (source && collsionClips.size() >= first + 2) {
            if (AudioClip* clip = collsionClips[first + static_cast<size_t>(Random::Range(0, 2))]) {
                source->clip = clip;
                source->Play();
            }
        }
        // The timer restarts even if no clip was played.
        damageSFXResetTime = damageSFXResetDuration;
    }
    // Must come after the sound check, which reads the total; without the reset, old damage would
    // count again in every later collision.
    totalCollisionDamage = 0;
    damageSFXResetTime -= deltaTime;
}

void BehaviourFallLite::OnLateUpdate(float /*deltaTime*/) {
    RagdollController* rc = ragdollController.Get();
    Rigidbody* hips = mainRigidbody.Get();
    if (!rc || !hips || rc->muscles.empty()) return;
    Transform* root = rc->targetRoot.Get();
    Transform* hipsBone = rc->muscles[0].target.Get();
    if (!root) return;
    // Moving the root also moves the bones below it, so the hips bone's world position is saved
    // here and restored afterwards.
    Vector3 saved = hipsBone ? hipsBone->position() : Vector3(0.f);
    // Puts the root under the physical hips along world up: hips at height 3 with hipLocalHeight 1
    // place it at 2.
    root->SetPosition(hips->position() - hipLocalHeight * Vector3(0, 1, 0));
    if (hipsBone) hipsBone->SetPosition(saved);
}

void BehaviourFallLite::GroundTarget(LayerMask layers) {
    RagdollController* rc = ragdollController.Get();
    if (!rc || !rc->targetRoot.Get()) return;
    Transform* root = rc->targetRoot.Get();
    RaycastHit hit;
    if (Physics::Raycast(root->position() + root->up(), -root->up(), hit, 4, layers) && std::isnan(hit.point.x))
        LogWarning("Raycasting against a large collider has produced a NaN hit point.");
}
