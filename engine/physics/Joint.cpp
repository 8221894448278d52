/*
 * Turns joint settings into Bullet six-degree constraints and keeps them current. Setters store a
 * value and flag the joint's record: rebuild for a changed structure, framesDirty for moved
 * anchors. BuildJoints acts on the flags once the bodies are in the world. The joint kinds share
 * one constraint type and differ in which axes are locked, limited or free. ApplyDrives works on
 * built constraints, using the bodies and rest pose that BuildJoint left in the record.
 */
#include "engine/physics/Joint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng {

using detail::ToBt;
using detail::ToEng;

Joint::Joint(const Joint& other)
    : Component(other), JointSettings(other) {}

Joint::~Joint() {
    if (native_)
        if (auto* w = detail::FindWorld()) w->RemoveJoint(*this);
}

void Joint::OnEnable() { detail::World().AddJoint(*this); }
void Joint::OnDisable() {
    if (auto* w = detail::FindWorld()) w->RemoveJoint(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Ref<Rigidbody>(body);
    Rebuild();
}
void Joint::SetAnchor(Vector3 value) {
    anchor_ = value;
    // An automatic connected anchor is derived from this one, and only a build does that; with a
    // manual one, moving the frames is enough.
    if (autoConfigureConnectedAnchor_) Rebuild();
    else FramesChanged();
}
void Joint::SetConnectedAnchor(Vector3 value) {
    connectedAnchor_ = value;
    // While the connected anchor is automatic, the next build overwrites this value.
    FramesChanged();
}
void Joint::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigureConnectedAnchor_ = value;
    Rebuild();
}
void Joint::SetAxis(Vector3 value) {
    axis_ = value;
    Rebuild();
}
void Joint::SetEnableCollision(bool value) {
    enableCollision_ = value;
    Rebuild();
}
void Joint::Rebuild() {
    if (native_) native_->rebuild = true;
}
void Joint::FramesChanged() {
    if (native_) native_->framesDirty = true;
}

float HingeJoint::angle() const {
    auto* rec = native();
    if (!rec || !rec->constraint) return 0.f;
    // getAngle reads cached angles, so they are refreshed from the current body poses first.
    rec->constraint->calculateTransforms();
    return rec->constraint->getAngle(0) * 57.2957795f;
}

float HingeJoint::velocity() const {
    auto* rec = native();
    if (!rec || !rec->constraint) return 0.f;
    // The hinge axis in world space, as last calculated by the constraint; the relative spin of
    // the bodies is projected onto it.
    btVector3 axis = rec->constraint->getCalculatedTransformA().getBasis().getColumn(0);
    btVector3 w = rec->a->body->getAngularVelocity();
    if (rec->b) w -= rec->b->body->getAngularVelocity();
    return w.dot(axis) * 57.2957795f;
}

namespace detail {
namespace {
// Builds a right-handed basis with x, y and z as columns. x keeps its direction, and y loses its
// part along x. For x = y = (0, 1, 0) nothing of y remains, so (1, 0, 0) replaces it and z becomes
// (0, 0, -1).
btMatrix3x3 BasisFrom(btVector3 x, btVector3 y) {
    if (x.length2() < 1e-12f) x.setValue(1, 0, 0);
    x.normalize();
    y -= x * x.dot(y);
    if (y.length2() < 1e-10f) {
        // Any square direction will do.
        y = std::abs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
        y -= x * x.dot(y);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

constexpr float kDeg = 0.0174532925f;

// Bullet reads equal bounds as locked and a lower bound above the upper as free, hence 1, -1 for
// Free. Limited sorts its bounds, because a swapped pair would otherwise release the axis.
void Limit(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion m, float lo, float hi) {
    switch (m) {
        case ConfigurableJointMotion::Locked: c.setLimit(axis, 0, 0); break;
        case ConfigurableJointMotion::Limited: c.setLimit(axis, std::min(lo, hi), std::max(lo, hi)); break;
        case ConfigurableJointMotion::Free: c.setLimit(axis, 1, -1); break;
    }
}
}  // namespace

void WorldImpl::BuildJoints() {
    for (auto& up : joints) {
        JointRecord& rec = *up;
        Joint& j = *rec.joint;
        auto* own = j.GetComponent<Rigidbody>();
        BodyRecord* a = own ? own->native() : nullptr;
        BodyRecord* b = j.connectedBody() ? j.connectedBody()->native() : nullptr;
        bool waiting = !a || (j.connectedBody() && !b) || (a && !a->inWorld) || (b && !b->inWorld);
        if (waiting || a != rec.a || b != rec.b) {
            // Must run before a and b are overwritten: it needs the old bodies to give their
            // collision pair back. While the joint waits, rebuild stays set, so the constraint is
            // made as soon as both bodies are present.
            DropConstraint(rec);
            rec.a = a;
            rec.b = b;
            rec.rebuild = true;
        }
        if (waiting) continue;
        if (rec.rebuild) BuildJoint(rec);
        else if (rec.framesDirty) UpdateJointFrames(rec);
    }
}

void WorldImpl::UpdateJointFrames(JointRecord& rec) {
    rec.framesDirty = false;
    if (!rec.constraint) return;
    Joint& j = *rec.joint;
    Transform& ta = rec.a->rb->transform();
    btTransform poseA = rec.a->ObjectPose();
    btVector3 anchorWorld = ToBt(ta.TransformPoint(j.anchor()));
    // Bullet places a body's origin at its centre of mass, so com is subtracted: an anchor 1 above
    // the object's origin with com 0.25 above it lies at 0.75 in the frame.
    btTransform frameA(rec.basisA, poseA.invXform(anchorWorld) - ToBt(rec.a->com));
    btTransform frameB;
    if (rec.b) {
        btTransform poseB = rec.b->ObjectPose();
        btVector3 cWorld = ToBt(rec.b->rb->transform().TransformPoint(j.connectedAnchor()));
        frameB = btTransform(rec.basisB, poseB.invXform(cWorld) - ToBt(rec.b->com));
    } else {
        // Without a second body the connected anchor is already a world point and needs no
        // conversion.
        frameB = btTransform(rec.basisB, ToBt(j.connectedAnchor()));
    }
    rec.constraint->setFrames(frameA, frameB);
}

void WorldImpl::BuildJoint(JointRecord& rec) {
    rec.rebuild = false;
    rec.framesDirty = false;
    DropConstraint(rec);
    Joint& j = *rec.joint;
    btTransform poseA = rec.a->ObjectPose();
    btQuaternion rotA = poseA.getRotation();
    btQuaternion rotB = rec.b ? rec.b->ObjectPose().getRotation() : btQuaternion::getIdentity();

    btVector3 x = ToBt(j.axis());
    btVector3 y(0, 1, 0);
    auto* cfg = dynamic_cast<ConfigurableJoint*>(&j);
    if (cfg) {
        y = ToBt(cfg->secondaryAxis());
        if (cfg->configuredInWorldSpace()) {
            // The basis is stored relative to body A, so world axes are turned into its space
            // first.
            x = quatRotate(rotA.inverse(), x);
            y = quatRotate(rotA.inverse(), y);
        }
    } else if (dynamic_cast<FixedJoint*>(&j)) {
        // All six axes of a fixed joint are locked, so any valid axis serves.
        x.setValue(1, 0, 0);
    } else {
        y = btVector3(0, 1, 0);
    }
    rec.basisA = BasisFrom(x, y);
    // The rest pose is the pose the bodies have now.
    rec.restRelative = cfg && cfg->hasRestRotation() ? ToBt(cfg->restRotation()).normalized() : rotB.inverse() * rotA;
    // Expresses the same joint axes in B's space, so both frames line up at rest and the angles
    // read zero there. With A turned 30 degrees and B 10 about one axis, the rest relation is 20.
    rec.basisB = btMatrix3x3(rec.restRelative) * rec.basisA;

    Vector3 anchorWorld = rec.a->rb->transform().TransformPoint(j.anchor());
    // Stored before frame B is computed, since that reads connectedAnchor back.
    if (j.autoConfigureConnectedAnchor())
        j.StoreConnectedAnchor(rec.b ? rec.b->rb->transform().InverseTransformPoint(anchorWorld) : anchorWorld);

    btTransform frameA(rec.basisA, poseA.invXform(ToBt(anchorWorld)) - ToBt(rec.a->com));
    btTransform frameB;
    btRigidBody* bodyB = worldAnchor.get();
    if (rec.b) {
        btTransform poseB = rec.b->ObjectPose();
        btVector3 cWorld = ToBt(rec.b->rb->transform().TransformPoint(j.connectedAnchor()));
        frameB = btTransform(rec.basisB, poseB.invXform(cWorld) - ToBt(rec.b->com));
        bodyB = rec.b->body.get();
    } else {
        frameB = btTransform(rec.basisB, ToBt(j.connectedAnchor()));
    }
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*rec.a->body, *bodyB, frameA, frameB, RO_XYZ);
    using M = ConfigurableJointMotion;
    if (cfg) {
        float l = cfg->linearLimit().limit;
        for (int i = 0; i < 3; ++i) Limit(*c, i, cfg->motion(i), -l, l);
        Limit(*c, 3, cfg->motion(3), cfg->lowAngularXLimit().limit * kDeg, cfg->highAngularXLimit().limit * kDeg);
        // Bullet's middle axis cannot turn past a right angle.
        float ly = std::min(cfg->angularYLimit().limit, 89.f) * kDeg;
        Limit(*c, 4, cfg->motion(4), -ly, ly);
        Limit(*c, 5, cfg->motion(5), -cfg->angularZLimit().limit * kDeg, cfg->angularZLimit().limit * kDeg);
        for (int i = 0; i < 6; ++i) {
            float bounce = i < 3 ? cfg->linearLimit().bounciness
                         : i == 3 ? cfg->highAngularXLimit().bounciness
                         : i == 4 ? cfg->angularYLimit().bounciness
                                  : cfg->angularZLimit().bounciness;
            c->setBounce(i, bounce);
        }
    } else if (auto* hinge = dynamic_cast<HingeJoint*>(&j)) {
        for (int i = 0; i < 6; ++i) Limit(*c, i, M::Locked, 0, 0);
        // Axis 3 is the turn about the frame's x, which BasisFrom aligned with the joint axis; the
        // other five stay locked.
        if (hinge->useLimits()) Limit(*c, 3, M::Limited, hinge->limits().min * kDeg, hinge->limits().max * kDeg);
        else Limit(*c, 3, M::Free, 0, 0);
        c->setBounce(3, hinge->limits().bounciness);
        if (hinge->useMotor()) {
            c->enableMotor(3, true);
            c->setTargetVelocity(3, hinge->motor().targetVelocity * kDeg);
            c->setMaxMotorForce(3, hinge->motor().force);
        }
    } else {
        for (int i = 0; i < 6; ++i) Limit(*c, i, M::Locked, 0, 0);
    }
    // Pull a stretched joint back firmly: chains of light bodies drift apart at the default.
    for (int i = 0; i < 3; ++i) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
    // A six-degree joint holding a limb in place gets more solver passes than the world's, so a hard
    // impact of its body's neighbour cannot pull the limb out of its socket for a step.
    if (cfg) c->setOverrideNumSolverIterations(30);
    world->addConstraint(c.get(), !j.enableCollision());
    if (!j.enableCollision() && rec.b) {
        // The pair found before the joint existed goes now; the pair filter keeps it out from here on.
        btBroadphaseProxy* pa = rec.a->body->getBroadphaseHandle();
        btBroadphaseProxy* pb = rec.b->body->getBroadphaseHandle();
        if (pa && pb) world->getPairCache()->removeOverlappingPair(pa, pb, &dispatcher);
        // Remembered so that DropConstraint knows it has a pair to restore.
        rec.pairDropped = true;
    }
    rec.constraint = std::move(c);
    // Sleeping bodies would otherwise not respond to the new constraint.
    rec.a->body->activate(true);
    if (rec.b) rec.b->body->activate(true);
}

void WorldImpl::DropConstraint(JointRecord& rec) {
    if (!rec.constraint) return;
    // The world holds a plain pointer, so the constraint leaves it before being freed.
    world->removeConstraint(rec.constraint.get());
    rec.constraint.reset();
    if (!rec.pairDropped) return;
    rec.pairDropped = false;
    // Free to collide again: give the broadphase the pair back while the two still overlap.
    if (!rec.a || !rec.b || !rec.a->inWorld || !rec.b->inWorld) return;
    btBroadphaseProxy* pa = rec.a->body->getBroadphaseHandle();
    btBroadphaseProxy* pb = rec.b->body->getBroadphaseHandle();
    if (pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
        world->getPairCache()->addOverlappingPair(pa, pb);
}

// Applies one step of length h of the slerp drives as torque impulses. A built constraint
// guarantees that rec.a is set; rec.b may be null, and the target is then relative to the world.
void WorldImpl::ApplyDrives(float h) {
    for (auto& up : joints) {
        JointRecord& rec = *up;
        auto* cfg = dynamic_cast<ConfigurableJoint*>(rec.joint);
        if (!cfg || !rec.constraint || cfg->rotationDriveMode() != RotationDriveMode::Slerp) continue;
        JointDrive d = cfg->slerpDrive();
        if (d.positionSpring <= 0 && d.positionDamper <= 0) continue;
        btRigidBody& a = *rec.a->body;
        btRigidBody* b = rec.b ? rec.b->body.get() : nullptr;
        // Nothing here wakes a sleeping pair, even when the target rotation has changed.
        if (!a.isActive() && (!b || !b->isActive())) continue;
        btQuaternion ra = a.getWorldTransform().getRotation();
        btQuaternion rb = b ? b->getWorldTransform().getRotation() : btQuaternion::getIdentity();
        btQuaternion basis;
        rec.basisA.getRotation(basis);
        btQuaternion t = ToBt(cfg->targetRotation()).normalized();
        // The inverse target is carried from joint space into A's space by the basis, then applied
        // after the rest relation and B's rotation. An identity target gives the rest pose; 30
        // degrees about x asks for -30 about the joint's x.
        btQuaternion wanted = rb * rec.restRelative * (basis * t.inverse() * basis.inverse());
        btQuaternion err = wanted * ra.inverse();
        // A quaternion and its negative are the same rotation; a positive w picks the shorter way.
        // w = -0.5 would mean 240 degrees, while flipped it means 120 the other way.
        if (err.w() < 0) err = -err;
        btVector3 theta(0, 0, 0);
        // Rounding can push w slightly past 1, where acos would return NaN.
        float angle = 2.f * std::acos(std::clamp(err.w(), -1.f, 1.f));
        btVector3 axis(err.x(), err.y(), err.z());
        if (axis.length2() > 1e-12f && angle > 1e-6f) theta = axis.normalized() * angle;
        btVector3 rel = a.getAngularVelocity() - (b ? b->getAngularVelocity() : btVector3(0, 0, 0));
        // The axis along which inertia is measured: the error, or the relative spin when already
        // on target, so that damping still works. With neither there is nothing to do.
        btVector3 dir = theta.length2() > 1e-12f ? theta.normalized() : rel.length2() > 1e-12f ? rel.normalized() : btVector3(0, 0, 0);
        if (dir.length2() == 0) continue;
        float inv = dir.dot(a.getInvInertiaTensorWorld() * dir);
        // A static or kinematic B adds nothing, which treats it as infinitely heavy.
        if (b && !b->isStaticOrKinematicObject()) inv += dir.dot(b->getInvInertiaTensorWorld() * dir);
        if (inv <= 0) continue;
        float ie = 1.f / inv;
        // The spring and damper are evaluated with the velocity at the end of the step, which
        // gives the larger divisor. With ie = 1, h = 0.02, k = 100, c = 10, an error of 0.1 and no
        // spin, the impulse is 0.2 / 1.24, about 0.16.
        float k = d.positionSpring, c = d.positionDamper;
        // Backward Euler, so a stiff spring on a light body stays stable.
        btVector3 impulse = ie * (h * k * theta - h * (c + h * k) * rel) / (ie + h * c + h * h * k);
        // A torque limit over one step is an impulse: 50 at h = 0.02 allows 1. Scaling keeps the
        // direction. With the default maximum, cap squared overflows to infinity and nothing is
        // cut.
        float cap = d.maximumForce * h;
        if (impulse.length2() > cap * cap) impulse *= cap / impulse.length();
        a.applyTorqueImpulse(impulse);
        // The opposite impulse on B keeps the pair's total angular momentum unchanged.
        if (b && !b->isStaticOrKinematicObject()) b->applyTorqueImpulse(-impulse);
    }
}

}  // namespace detail
}  // namespace eng
