/*
 * Passes a body's settings, velocities, pose and forces to Bullet while it has a native record,
 * and falls back on its own fields and the transform while it has none. A null native_ is what
 * picks the second path. Changes to mass or centre of mass only mark the record dirty; code that
 * depends on them calls EnsureBuilt first, so it works with up-to-date values. Poses cross between
 * two frames: Bullet places a body by its centre of mass, the scene by the object's origin.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng {

using detail::ToBt;
using detail::ToEng;

namespace {
// A write wakes a sleeping body, but leaves an awake one's sleep timer alone: a body held still
// by what it rests on (the push of its own gravity, say) still falls asleep.
void WakeIfAsleep(btRigidBody& body) {
    if (!body.isActive()) body.activate(true);
}
}  // namespace

// The velocities go through the getters, so copying a simulated body takes its live motion and not
// the stored fields. native_ is left out and starts null.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      RigidbodySettings(other),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    // Find instead of World: during shutdown the world may be gone already, and then there is
    // nothing to remove from.
    if (native_)
        if (auto* w = detail::FindWorld()) w->RemoveBody(*this);
}

void Rigidbody::OnEnable() { detail::World().AddBody(*this); }

void Rigidbody::OnDisable() {
    // Saved before RemoveBody, while the getters can still read the native body; from then on they
    // return these fields.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    if (auto* w = detail::FindWorld()) w->RemoveBody(*this);
}

namespace {
void MassChanged(detail::BodyRecord* rec) {
    if (!rec) return;
    rec->massDirty = true;
    if (auto* w = detail::FindWorld()) w->buildDirty = true;
}
}  // namespace

void Rigidbody::SetMass(float value) {
    // Bullet treats zero mass as a static body, so the mass stays above zero. A NaN fails the
    // comparison and ends at the floor too.
    mass_ = value > 1e-7f ? value : 1e-7f;
    MassChanged(native_);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity_ = value;
    // Bullet applies no gravity to a sleeping body, so without waking it a change would not show.
    if (native_) native_->body->activate(true);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (native_) {
        detail::World().RefreshBody(*native_);
        MassChanged(native_);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints_ = value;
    if (native_) detail::World().RefreshBody(*native_);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    collisionDetectionMode_ = value;
    if (native_) detail::World().RefreshBody(*native_);
}

Vector3 Rigidbody::velocity() const { return native_ ? ToEng(native_->body->getLinearVelocity()) : velocity_; }
Vector3 Rigidbody::angularVelocity() const {
    return native_ ? ToEng(native_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetVelocity(Vector3 value) {
    if (isKinematic_) return;
    velocity_ = value;
    if (!native_) return;
    // The factor scales each axis: (3, 2, 0) with factor (1, 0, 1) sets (3, 0, 0). velocity_ keeps
    // the unscaled value until OnDisable overwrites it.
    native_->body->setLinearVelocity(ToBt(value) * native_->body->getLinearFactor());
    if (value != Vector3(0.f)) WakeIfAsleep(*native_->body);
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (isKinematic_) return;
    angularVelocity_ = value;
    if (!native_) return;
    btVector3 w = ToBt(value) * native_->body->getAngularFactor();
    // Shortens the vector but keeps its axis: 10 rad/s under a limit of 7 is scaled by 0.7. The
    // length can't be zero here, as its square exceeds a square.
    if (w.length2() > maxAngularVelocity_ * maxAngularVelocity_) w *= maxAngularVelocity_ / w.length();
    native_->body->setAngularVelocity(w);
    if (value != Vector3(0.f)) WakeIfAsleep(*native_->body);
}

Vector3 Rigidbody::centerOfMass() const {
    if (native_) {
        detail::World().EnsureBuilt();
        return native_->com;
    }
    // With no record the colliders are not consulted, so an unset centre reads as the object's
    // origin.
    return hasCustomCom_ ? customCom_ : Vector3(0.f);
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    hasCustomCom_ = true;
    customCom_ = local;
    MassChanged(native_);
}

void Rigidbody::ResetCenterOfMass() {
    hasCustomCom_ = false;
    MassChanged(native_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!native_) return transform().TransformPoint(centerOfMass());
    detail::World().EnsureBuilt();
    return ToEng(native_->body->getCenterOfMassPosition());
}

Vector3 Rigidbody::position() const {
    return native_ ? ToEng(native_->ObjectPose().getOrigin()) : transform().position();
}
Quaternion Rigidbody::rotation() const {
    return native_ ? ToEng(native_->ObjectPose().getRotation()) : transform().rotation();
}

namespace {
void Teleport(Rigidbody& rb, detail::BodyRecord* rec, Vector3 p, Quaternion q) {
    // Comes first because the chain signature below is taken from the moved transform.
    rb.transform().SetPositionAndRotation(p, q);
    if (!rec) return;
    btTransform com = rec->ComPoseFor(detail::Pose(p, q));
    rec->body->setWorldTransform(com);
    // Bullet keeps this second pose for interpolation; left alone it would still hold the old
    // place.
    rec->body->setInterpolationWorldTransform(com);
    rec->chainSig = detail::ChainSignature(rb.transform());
    if (auto* w = detail::FindWorld()) {
        // Refreshes the broadphase box now, so queries made before the next step find the body at
        // its new place.
        if (rec->inWorld) w->world->updateSingleAabb(rec->body.get());
        for (auto* t : rec->triggers)
            if (t->object && t->inWorld) w->PlaceStandalone(*t);
    }
    rec->body->activate(true);
}
}  // namespace

void Rigidbody::SetPosition(Vector3 value) { Teleport(*this, native_, value, rotation()); }
void Rigidbody::SetRotation(Quaternion value) { Teleport(*this, native_, position(), glm::normalize(value)); }

void Rigidbody::MovePosition(Vector3 value) {
    if (!native_) {
        transform().SetPosition(value);
        return;
    }
    // Only records the target; a second call before the step replaces the first.
    native_->hasTargetPos = true;
    native_->targetPos = value;
}

void Rigidbody::MoveRotation(Quaternion value) {
    if (!native_) {
        transform().SetRotation(value);
        return;
    }
    native_->hasTargetRot = true;
    native_->targetRot = glm::normalize(value);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    detail::World().EnsureBuilt();  // mass and inertia of colliders added since
    btRigidBody& b = *native_->body;
    btVector3 f = ToBt(force);
    // For mass 2, a force of 10 and a step of 0.02 s, the speed gained is 0.1 with Force, 0.2 with
    // Acceleration, 5 with Impulse and 10 with VelocityChange.
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        case ForceMode::Acceleration: b.applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor()); break;
    }
    if (!f.isZero()) WakeIfAsleep(b);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    detail::World().EnsureBuilt();  // mass and inertia of colliders added since
    btRigidBody& b = *native_->body;
    btVector3 t = ToBt(torque);
    // Inertia in world axes, for the modes that ignore it.
    btVector3 inv = b.getInvInertiaDiagLocal();
    btMatrix3x3 r = b.getWorldTransform().getBasis();
    // An axis with zero inverse inertia can't turn; it gets 0 here, which avoids a division by
    // zero.
    btVector3 local(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
    // Turns the diagonal into world axes: local (1, 4, 4) on a body rolled 90 degrees about z
    // becomes (4, 1, 4).
    btMatrix3x3 inertia = r.scaled(local) * r.transpose();
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        case ForceMode::Acceleration: b.applyTorque(inertia * t); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
    if (!t.isZero()) WakeIfAsleep(b);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!native_ || isKinematic_) return;
    detail::World().EnsureBuilt();  // mass and inertia of colliders added since
    btRigidBody& b = *native_->body;
    btVector3 f = ToBt(force);
    // Bullet takes the point as an offset from the centre of mass, in world axes.
    btVector3 rel = ToBt(position) - b.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: b.applyForce(f, rel); break;
        case ForceMode::Acceleration: b.applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: b.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: b.applyImpulse(f * mass_, rel); break;
    }
    if (!f.isZero()) WakeIfAsleep(b);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Spin adds the cross product with the arm: (0, 2, 0) rad/s at 3 units along x adds (0, 0,
    // -6).
    if (!native_) return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
    const btRigidBody& b = *native_->body;
    return ToEng(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

void Rigidbody::Sleep() {
    if (!native_ || isKinematic_) return;
    btRigidBody& b = *native_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // Forced, since the plain setter leaves a body alone whose deactivation is disabled.
    b.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (native_) native_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body that is merely about to fall asleep still counts as awake, and a kinematic one never
    // reports sleep.
    return native_ && !isKinematic_ && native_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace eng
