/*
 * Drives jointed physics bodies toward an animated skeleton and copies the simulated pose back
 * onto its bones. Initiate records rest poses and joint frames, on which the later steps depend.
 * Update can put the bones back to their defaults, LateUpdate samples the pose it finds on them
 * and then blends the bodies' pose over it, and FixedUpdate applies forces and joint drives from
 * the latest sample. Sampling has to come before the write back, or the muscles would chase their
 * own result.
 */
#include "game/character/RagdollController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vector.hpp"
#include "game/character/BehaviourFallLite.hpp"

using namespace eng;

namespace {
constexpr float kPi = 3.14159265358979f;

// Below a length of 1e-5 the direction is mostly rounding noise, so zero comes back instead of a
// division by almost nothing; AngularAcceleration turns that into zero torque demand.
Vector3 UnitOrZero(Vector3 v) {
    float l = glm::length(v);
    return l <= 1e-5f ? Vector3(0.f) : v / l;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// --- MuscleLite

Vector3 MuscleLite::TransformPointUnscaled(const Transform& t, Vector3 point) { return t.position() + t.rotation() * point; }

Vector3 MuscleLite::InverseTransformPointUnscaled(Vector3 position, Quaternion rotation, Vector3 point) {
    return Quat::Inverse(rotation) * (point - position);
}

// The result is an angular velocity in radians per second: the one that closes the gap between the
// rotations within a single step. A 90 degree gap with a step of 0.02 gives 1.571 / 0.02, about
// 78.5. Forward and up are both crossed because a turn about one of them leaves that vector
// unmoved and shows only in the other.
Vector3 MuscleLite::AngularAcceleration(Quaternion from, Quaternion to, float physicsStep) {
    // A quaternion and its negative are the same rotation, so the absolute value selects the
    // shorter arc.
    float d = std::abs(Quat::Dot(from, to));
    float angle = d > 0.999999f ? 0.f : 2.f * std::acos(std::min(d, 1.f)) * 180.f / kPi;
    Vector3 axis = UnitOrZero(glm::cross(from * Vector3(0, 0, 1), to * Vector3(0, 0, 1)) +
                              glm::cross(from * Vector3(0, 1, 0), to * Vector3(0, 1, 0)));
    if (physicsStep <= 0) return Vector3(0.f);
    return axis * angle * (kPi / 180.f) / physicsStep;
}

Quaternion MuscleLite::targetParentRotation() const {
    Transform* p = targetParent.Get();
    return p ? p->rotation() : Quaternion(1, 0, 0, 0);
}

// The connected body comes first, then the hierarchy parent, then identity, so a root muscle
// without a connected body still has a frame for its local rotation.
Quaternion MuscleLite::parentRotation() const {
    ConfigurableJoint* j = joint.Get();
    if (j && j->connectedBody()) return j->connectedBody()->transform().rotation();
    Transform* t = transform.Get();
    if (t && t->parent()) return t->parent()->rotation();
    return Quaternion(1, 0, 0, 0);
}

Quaternion MuscleLite::localRotation() const {
    Transform* t = transform.Get();
    return Quat::Inverse(parentRotation()) * (t ? t->rotation() : Quaternion(1, 0, 0, 0));
}

// toParentSpace carries the parent bone's axes over to those of the parent body, so the result is
// comparable with localRotation even where bone and body are oriented differently.
Quaternion MuscleLite::targetLocalRotation() const {
    Transform* t = target.Get();
    return Quat::Inverse(targetParentRotation() * toParentSpace) * (t ? t->rotation() : Quaternion(1, 0, 0, 0));
}

// The muscle this one hangs from must already have its target bone, because that target is copied
// here. The controller assigns targets one by one in the same loop, so unless they were set
// beforehand, parents belong before their children in the list.
void MuscleLite::Initiate(std::vector<MuscleLite>& colleagues) {
    ConfigurableJoint* j = joint.Get();
    Transform* t = target.Get();
    if (!j || !t) {
        LogWarning("MuscleLite: \"" + name + "\" has no joint or no target bone; left out of the ragdoll");
        return;
    }
    name = j->sceneObject().name;
    transform = &j->transform();
    rigidbody = j->sceneObject().GetComponent<Rigidbody>();
    connectedBodyTarget = nullptr;
    connectedBodyTransform = nullptr;
    directTargetParent = false;
    if (Rigidbody* connected = j->connectedBody()) {
        for (size_t i = 0; i < colleagues.size(); ++i) {
            // A colleague that has not been through Initiate yet has no rigidbody reference, so
            // its body is also looked for through its joint.
            if (colleagues[i].rigidbody.Get() == connected ||
                (colleagues[i].joint.Get() && colleagues[i].joint->sceneObject().GetComponent<Rigidbody>() == connected))
                connectedBodyTarget = colleagues[i].target;
            if (&colleagues[i] == this) index = static_cast<int>(i);
        }
        j->SetAutoConfigureConnectedAnchor(false);
        connectedBodyTransform = &connected->transform();
        directTargetParent = t->parent() && t->parent() == connectedBodyTarget.Get();
    } else {
        for (size_t i = 0; i < colleagues.size(); ++i)
            if (&colleagues[i] == this) index = static_cast<int>(i);
    }
    targetParent = connectedBodyTarget.Get() ? connectedBodyTarget.Get() : t->parent();
    // Stored once at rest; multiplying a later parent bone rotation by it gives the rotation the
    // parent body would have if it followed the bone exactly.
    toParentSpace = Quat::Inverse(targetParentRotation()) * parentRotation();

    // Up is derived from forward and the main axis rather than taken from the secondary axis,
    // which keeps the frame orthogonal when the two configured axes are not. With axis x and
    // secondary axis y, forward is z, up is y and J is the identity.
    Vector3 forward = UnitOrZero(glm::cross(j->axis(), j->secondaryAxis()));
    Vector3 up = UnitOrZero(glm::cross(forward, j->axis()));
    defaultLocalRotation = localRotation();
    Quaternion J = Quat::LookRotation(forward, up);
    toJointSpaceInverse = Quat::Inverse(J);
    toJointSpaceDefault = defaultLocalRotation * J;

    j->SetRotationDriveMode(RotationDriveMode::Slerp);
    j->SetConfiguredInWorldSpace(false);

    defaultTargetLocalPosition = t->localPosition();
    defaultTargetLocalRotation = t->localRotation();
    Rigidbody* rb = rigidbody.Get();
    targetAnimatedCenterOfMass = TransformPointUnscaled(*t, rb ? rb->centerOfMass() : Vector3(0.f));

    if (Transform* c = connectedBodyTransform.Get()) {
        // Reset reads these two back through the same choice of connected body or hierarchy
        // parent, so both branches must keep matching the ones there.
        defaultPosition = c->InverseTransformPoint(transform->position());
        defaultRotation = Quat::Inverse(c->rotation()) * transform->rotation();
        // Limits and drive read from this relation, whatever pose the body is in when the joint is built.
        j->SetRestRotation(defaultRotation);
    } else {
        defaultPosition = transform->localPosition();
        defaultRotation = transform->localRotation();
    }
    if (rb) rb->SetIsKinematic(false);
    initiated = true;
    // The centre of mass was stored just above from the same bone pose, so this first sample
    // starts with no velocity of its own.
    Read();
}

void MuscleLite::Read() {
    Transform* t = target.Get();
    Rigidbody* rb = rigidbody.Get();
    if (!t || !rb) return;
    // The sample is the centre of mass placed on the bone, not the bone's origin, because Pin
    // compares it with the body's world centre of mass. A move of 0.1 between samples 0.02 apart
    // gives a velocity of 5.
    Vector3 com = TransformPointUnscaled(*t, rb->centerOfMass());
    // A paused frame has no time to divide by: keep the last velocity.
    float dt = Time::deltaTime();
    if (dt > 0) {
        Vector3 v = (com - targetAnimatedCenterOfMass) / dt;
        // A very small time step can overflow the quotient; the last finite velocity then stays in
        // use.
        if (Finite(v)) targetVelocity = v;
    }
    targetAnimatedCenterOfMass = com;
    ConfigurableJoint* j = joint.Get();
    if (j && j->connectedBody()) targetAnimatedRotation = targetLocalRotation();
    targetAnimatedWorldRotation = t->rotation();
}

void MuscleLite::FixTargetTransforms() {
    if (!initiated) return;
    Transform* t = target.Get();
    if (!t) return;
    t->SetLocalRotation(defaultTargetLocalRotation);
    t->SetLocalPosition(defaultTargetLocalPosition);
}

// Places the body relative to the present pose of its connected body, so the parent has to be
// reset first for a chain to come out right.
void MuscleLite::Reset() {
    if (!initiated || !joint.Get() || !transform.Get()) return;
    if (Transform* c = connectedBodyTransform.Get()) {
        transform->SetPosition(c->TransformPoint(defaultPosition));
        transform->SetRotation(c->rotation() * defaultRotation);
    } else {
        transform->SetLocalPosition(defaultPosition);
        transform->SetLocalRotation(defaultRotation);
    }
    // No non-negative damper equals -1, so the next MuscleRotation call writes the drive to the
    // joint again.
    lastRotationDamper = -1;
}

void MuscleLite::MoveToTarget() {
    if (!initiated) return;
    Transform* t = target.Get();
    Transform* self = transform.Get();
    if (!t || !self) return;
    self->SetPosition(t->position());
    self->SetRotation(t->rotation());
    if (Rigidbody* rb = rigidbody.Get()) {
        rb->SetPosition(t->position());
        rb->SetRotation(t->rotation());
    }
}

void MuscleLite::ClearVelocities() {
    if (Rigidbody* rb = rigidbody.Get()) {
        rb->SetVelocity(Vector3(0.f));
        rb->SetAngularVelocity(Vector3(0.f));
        // Moves the reference for the next Read to where the bone stands now; otherwise a teleport
        // of the bone would be read as a huge velocity.
        if (Transform* t = target.Get()) targetAnimatedCenterOfMass = TransformPointUnscaled(*t, rb->centerOfMass());
    }
    targetVelocity = Vector3(0.f);
}

// Asks for the target's velocity plus the velocity that closes the offset in one step, less what
// the body already has. With a weight of 0.5 and a power of 4, w is 0.0625; an offset of 0.1 over
// a step of 0.02 is 5, so with a target velocity of 1 and a resting body the change is 0.0625 * 6
// = 0.375.
void MuscleLite::Pin(float pinWeightMaster, float pinPow, float pinDistanceFalloff, bool angularPinning) {
    Rigidbody* rb = rigidbody.Get();
    if (!rb) return;
    positionOffset = targetAnimatedCenterOfMass - rb->worldCenterOfMass();
    if (std::isnan(positionOffset.x)) positionOffset = Vector3(0.f);
    float w = pinWeightMlp * pinWeightMaster;
    if (w <= 0) return;
    w = std::pow(w, pinPow);
    float step = Time::fixedDeltaTime();
    // From here on positionOffset is a velocity, and the falloff below works on that; when the
    // weight is zero the early return leaves it as a distance.
    if (step > 0) positionOffset /= step;
    Vector3 force = w * (targetVelocity - rb->velocity() + positionOffset);
    if (pinDistanceFalloff > 0) force /= 1.f + Vec3::SqrMagnitude(positionOffset) * pinDistanceFalloff;
    rb->AddForce(force, ForceMode::VelocityChange);
    if (angularPinning) {
        Vector3 torque = w * (AngularAcceleration(rb->rotation(), targetAnimatedWorldRotation, step) - rb->angularVelocity());
        rb->AddTorque(torque, ForceMode::VelocityChange);
    }
}

// Without a connected body the spring is zero and only damping remains. With weights of 1, a
// spring of 1000 and a damper of 100, the drive gets a spring of 10000 and that same maximum
// force. Taking the larger of the two as the maximum keeps damping effective when the spring is
// zero.
void MuscleLite::MuscleRotation(float muscleWeightMaster, float muscleSpring, float muscleDamper) {
    ConfigurableJoint* j = joint.Get();
    if (!j) return;
    float s = 0;
    if (j->connectedBody()) {
        s = muscleWeightMaster * muscleSpring * muscleWeightMlp * 10.f;
        if (s > 0) j->SetTargetRotation(LocalToJointSpace(targetAnimatedRotation));
    }
    float d = muscleDamperMlp * muscleDamper;
    // The target rotation has already been updated above, so this skips only the drive write.
    if (s == lastJointDriveRotationWeight && d == lastRotationDamper) return;
    lastJointDriveRotationWeight = s;
    lastRotationDamper = d;
    slerpDrive.positionSpring = s;
    slerpDrive.maximumForce = std::max(s, d);
    slerpDrive.positionDamper = d;
    j->SetSlerpDrive(slerpDrive);
    ++driveWrites;
}

// For q equal to the rest rotation the middle terms cancel and the identity remains, so the rest
// pose asks for no joint rotation. The inverse of q is there because the joint's target rotation
// runs the opposite way to the bone's local rotation.
Quaternion MuscleLite::LocalToJointSpace(Quaternion q) const {
    return toJointSpaceInverse * Quat::Inverse(q) * toJointSpaceDefault;
}

void MuscleLite::Map(float mappingWeightMaster) {
    float w = mappingWeightMlp * mappingWeightMaster;
    if (w <= 0) return;
    Transform* t = target.Get();
    Transform* self = transform.Get();
    if (!t || !self) return;
    Vector3 p = self->position();
    // The body's offset from its connected body is replayed from the parent's bone, so a bone
    // stays attached to its parent bone when that one is only partly mapped. Parents must
    // therefore be mapped before their children.
    if (Transform* c = connectedBodyTransform.Get())
        if (Transform* ct = connectedBodyTarget.Get()) p = ct->TransformPoint(c->InverseTransformPoint(p));
    if (w >= 1) {
        t->SetRotation(self->rotation());
        t->SetPosition(p);
        return;
    }
    t->SetRotation(Quat::Lerp(t->rotation(), self->rotation(), w));
    t->SetPosition(Vec3::Lerp(t->position(), p, std::clamp(w, 0.f, 1.f)));
}

// Follows animated bone offsets with the joint's anchor, so the joint does not resist them. With
// unrotated frames, a bone 0.4 above its parent and a root scale of 2, the anchor is 0.2 above. A
// zero scale counts as 1 to keep the division valid.
void MuscleLite::UpdateAnchor(bool supportTranslationAnimation) {
    ConfigurableJoint* j = joint.Get();
    Transform* ct = connectedBodyTarget.Get();
    Transform* t = target.Get();
    if (!j || !j->connectedBody() || !ct || !t) return;
    if (directTargetParent && !supportTranslationAnimation) return;
    float s = rootScale != 0 ? rootScale : 1.f;
    Vector3 anchor = Quat::Inverse(ct->rotation() * toParentSpace) * (t->position() - ct->position()) / s;
    // Unchanged (the usual case: bones keep their offsets), the joint's frames need no rebuild.
    if (Vec3::SqrMagnitude(anchor - j->connectedAnchor()) > 1e-12f) j->SetConnectedAnchor(anchor);
}

void MuscleLite::Update(float pinWeightMaster, bool angularPinning, float muscleWeightMaster, float muscleSpring,
                        float muscleDamper) {
    Pin(pinWeightMaster, 4, 0, angularPinning);
    MuscleRotation(muscleWeightMaster, muscleSpring, muscleDamper);
}

// --- RagdollController

void RagdollController::Initiate() {
    Transform* root = targetRoot.Get();
    Animator* animator = targetAnimator.Get();
    if (!root || !animator) {
        LogError("RagdollController: \"" + sceneObject().name + "\" has no target root or animator; not initiated");
        return;
    }
    // With the root unrotated, the bone rotations that go into toParentSpace do not depend on
    // which way the character faces at this moment.
    Quaternion saved = root->rotation();
    root->SetRotation(Quaternion(1, 0, 0, 0));
    for (auto& m : muscles) {
        m.target = animator->GetBoneTransform(m.boneType);
        m.rootScale = scale;
        m.Initiate(muscles);
    }
    root->SetRotation(saved);
    // Waits for the whole loop above, since resetting earlier would move bodies that later muscles
    // still measure themselves against.
    for (auto& m : muscles) m.Reset();
}

void RagdollController::SetActive(bool active) {
    sceneObject().SetActive(active);
    if (active) Activate();
}

// Starts a limp-rooted ragdoll at the animated pose: a pin weight of zero stops Pin from applying
// force, leaving the joint drives to hold the shape. Velocities are cleared after the bodies are
// moved, so a caller that wants a starting velocity must set it after this call.
void RagdollController::Activate() {
    muscleWeight = 1;
    mappingWeight = 1;
    pinWeight = 0;
    died_ = false;
    if (auto* fall = fallLite.Get()) fall->ResetState();
    sceneObject().SetActive(true);
    for (auto& m : muscles) {
        if (auto* rb = m.rigidbody.Get()) rb->WakeUp();
        m.MoveToTarget();
        m.ClearVelocities();
    }
    Read();
}

void RagdollController::Read() {
    for (auto& m : muscles) m.Read();
    if (updateJointAnchors)
        for (auto& m : muscles) m.UpdateAnchor(true);
}

void RagdollController::Write() {
    for (auto& m : muscles) m.Map(mappingWeight);
}

void RagdollController::FixTargetTransforms() {
    // A bone that no clip animates would otherwise keep what Write left on it last frame, and Read
    // would take that for animation.
    if (!fixTargetTransforms) return;
    for (auto& m : muscles) m.FixTargetTransforms();
}

void RagdollController::ApplyVelocity(Vector3 velocity) {
    for (auto& m : muscles)
        if (auto* rb = m.rigidbody.Get()) rb->SetVelocity(rb->velocity() + velocity);
}

void RagdollController::SetColliderMaterial(const PhysicMaterialRef& material) {
    for (auto& c : colliders)
        if (auto* col = c.Get()) col->SetSharedMaterial(material);
}

void RagdollController::Die() {
    if (died_) return;
    // Set before the event is raised, so a listener that calls Die again stops at the guard.
    died_ = true;
    if (auto* fall = fallLite.Get()) fall->isAlive = false;
    OnDie.Invoke();
}

void RagdollController::FixedUpdate() {
    // Goes before the muscles so that any weight it sets already counts in this step.
    if (auto* fall = fallLite.Get()) fall->OnFixedUpdate(Time::fixedDeltaTime());
    for (auto& m : muscles) {
        m.Pin(pinWeight, 4, 0, angularPinning);
        m.MuscleRotation(muscleWeight, muscleSpring, muscleDamper);
    }
}

void RagdollController::Update() {
    FixTargetTransforms();
    if (auto* fall = fallLite.Get()) fall->OnUpdate(Time::deltaTime());
}

void RagdollController::LateUpdate() {
    Read();
    Write();
    if (auto* fall = fallLite.Get()) fall->OnLateUpdate(Time::deltaTime());
}
