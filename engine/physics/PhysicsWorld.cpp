/*
 * Keeps a Bullet world in step with the engine's bodies, colliders, joints and wheels. Adding or
 * changing colliders mostly just sets dirty flags; EnsureBuilt later resolves attachments, then
 * shapes, then compound bodies. A step pushes moved transforms into Bullet, applies move targets,
 * joints, wheels, drag and gravity, simulates, writes poses back and only then dispatches events.
 * A solid collider under a body becomes a child of that body's compound, while the others stand as
 * separate collision objects. Chain signatures let the next step tell outside transform changes
 * from the poses it wrote itself.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/physics/WheelCollider.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::WorldImpl>()) {}
// Defaulted here because destroying impl_ needs the complete WorldImpl type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Run(FramePhase phase) {
    if (phase == FramePhase::FixedSimulation) impl_->Step(Time::fixedDeltaTime());
}

PhysicsWorld& PhysicsWorld::Get() { return Runtime::Current().GetSubsystem<PhysicsWorld>(); }
// Returns null when there is no current runtime, where Get() relies on one being there.
PhysicsWorld* PhysicsWorld::Find() {
    auto* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindSubsystem<PhysicsWorld>() : nullptr;
}

namespace detail {

WorldImpl& World() { return PhysicsWorld::Get().impl(); }
WorldImpl* FindWorld() {
    auto* w = PhysicsWorld::Find();
    return w ? &w->impl() : nullptr;
}

// Scale is left out on purpose: BuildShape bakes it into the shapes, and Bullet poses are rigid.
btTransform UnscaledPose(const Transform& t) { return Pose(t.position(), t.rotation()); }

// Sums version + 1 over the transform and its ancestors, so a change anywhere up the chain shows.
// Versions 3 and 5 give 4 + 6 = 10. The + 1 makes even a new parent at version 0 alter the sum.
// Compare signatures for equality only; their size means nothing.
uint64_t ChainSignature(const Transform& t) {
    uint64_t sig = 0;
    for (const Transform* p = &t; p; p = p->parent()) sig += p->version() + 1;
    return sig;
}

// Bullet puts a body's origin at its centre of mass, so the rotated offset is taken off again.
// With com (0,1,0), no rotation and the body at (0,3,0), the object is at (0,2,0).
btTransform BodyRecord::ObjectPose() const {
    const btTransform& com = body->getWorldTransform();
    return btTransform(com.getBasis(), com.getOrigin() - com.getBasis() * ToBt(this->com));
}

// Inverse of ObjectPose. Both depend on the current com, so a pose must be read before com changes
// and converted back after.
btTransform BodyRecord::ComPoseFor(const btTransform& objectPose) const {
    return btTransform(objectPose.getBasis(), objectPose.getOrigin() + objectPose.getBasis() * ToBt(com));
}

namespace {
// Bullet lets a body sleep after both its linear and angular speed have stayed under these limits
// for kSleepAfter.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kSleepAfter = 1.f;  // s

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Mirroring is dropped and a flat axis gets a tiny thickness, so shapes keep positive sizes: a
// scale of (-2, 0, 1) becomes (2, 0.0001, 1).
btVector3 AbsScale(const Transform& t) {
    Vector3 s = glm::abs(t.lossyScale());
    return ToBt(glm::max(s, Vector3(1e-4f)));
}

// Destroys the record, so the caller must first clear the pointers others hold to it. A record
// that is not in the list is ignored.
template <class T>
void EraseRecord(std::vector<std::unique_ptr<T>>& list, T* rec) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == rec; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

// ---------------------------------------------------------------- world

WorldImpl::WorldImpl() {
    triggerMeshOverlap.Register(dispatcher, config);
    world = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config, this);
    world->setGravity(ToBt(gravity));
    // The per-step bounds update then skips inactive objects, so code that moves one by hand has
    // to call updateSingleAabb itself.
    world->setForceUpdateAllAabbs(false);
    // Chains and ragdolls need more than the default ten passes to stay joined.
    world->getSolverInfo().m_numIterations = 20;
    // A body that has stood still for a second sleeps (and costs nothing) until something wakes it.
    gDeactivationTime = kSleepAfter;
    // The owner is set before the filter is installed, so the filter has it by the time a pair is
    // tested.
    overlapFilter.owner = this;
    world->getPairCache()->setOverlapFilterCallback(&overlapFilter);
    // Zero mass makes the anchor immovable.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &emptyShape);
    worldAnchor = std::make_unique<btRigidBody>(info);
}

// Constraints leave the world before the bodies they point to, and objects leave before the
// records that own their shapes are freed. The native pointers are cleared too, so components that
// outlive the world hold no dangling record.
WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        if (j->constraint) world->removeConstraint(j->constraint.get());
        j->joint->SetNative(nullptr);
    }
    for (auto& c : colliders) {
        if (c->object && c->inWorld) world->removeCollisionObject(c->object.get());
        c->collider->SetNative(nullptr);
    }
    for (auto& b : bodies) {
        if (b->inWorld) world->removeRigidBody(b->body.get());
        b->rb->SetNative(nullptr);
    }
    joints.clear();
    colliders.clear();
    bodies.clear();
    world.reset();
}

// ---------------------------------------------------------------- registration

void WorldImpl::AddBody(Rigidbody& rb) {
    // The native pointer doubles as the registered mark, so a second add does nothing.
    if (rb.native()) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = &rb;
    // An empty placeholder, since the constructor info needs a shape; RebuildBody swaps in the
    // real compound.
    rec->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, rec->compound.get());
    info.m_startWorldTransform = UnscaledPose(rb.transform());
    info.m_friction = 0.6f;
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(rec.get());
    // Says which record type the user pointer holds: body here, collider in AddStandalone. The
    // pointer must not be cast without checking it.
    rec->body->setUserIndex(kOwnerBody);
    rec->body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Keeps addRigidBody from putting the world's gravity on the body; RebuildBody and Step set it
    // per body, following useGravity.
    rec->body->setFlags(rec->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Step applies drag to the velocities itself, so Bullet's damping must stay at zero or motion
    // would be slowed twice.
    rec->body->setDamping(0, 0);
    rec->body->setLinearVelocity(ToBt(rb.velocity()));
    rec->body->setAngularVelocity(ToBt(rb.angularVelocity()));
    rb.SetNative(rec.get());
    // The vector owns heap records, so the raw pointers held by components and Bullet stay valid
    // when it grows.
    bodies.push_back(std::move(rec));
    RefreshBody(*bodies.back());
    attachDirty = buildDirty = true;
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
    BodyRecord* rec = rb.native();
    if (!rec) return;
    for (auto& j : joints) {
        if (j->a == rec || j->b == rec) {
            // The constraint refers to the Bullet body and has to go before that body is
            // destroyed. The joint's record stays, marked for rebuilding.
            if (j->constraint) world->removeConstraint(j->constraint.get());
            j->constraint.reset();
            j->pairDropped = false;
            j->a = j->b = nullptr;
            j->rebuild = true;
        }
    }
    for (auto* c : rec->solids) {
        c->body = nullptr;
        c->childIndex = -1;
    }
    for (auto* c : rec->triggers) c->body = nullptr;
    for (auto* w : rec->wheels) w->state().grounded = false;
    if (rec->inWorld) world->removeRigidBody(rec->body.get());
    rb.SetNative(nullptr);
    EraseRecord(bodies, rec);
    attachDirty = buildDirty = true;
}

void WorldImpl::AddCollider(Collider& c) {
    if (c.native()) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->trigger = c.isTrigger();
    // The type is looked up once here; controllers are kept apart from bodies and are not treated
    // as triggers when attachments are refreshed.
    rec->controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    c.SetNative(rec.get());
    colliders.push_back(std::move(rec));
    attachDirty = buildDirty = true;
}

void WorldImpl::RemoveCollider(Collider& c) {
    ColliderRecord* rec = c.native();
    if (!rec) return;
    // The pair state is forgotten silently; no event is raised from here.
    DropPairsOf(c.GetInstanceID());
    if (BodyRecord* body = rec->body) {
        std::erase(body->triggers, rec);
        if (rec->childIndex >= 0) {
            // The compound still points at this shape: rebuild it before the shape goes.
            std::erase(body->solids, rec);
            RebuildBody(*body);
        }
    }
    // Takes the object out of the world while its shape still exists; it does nothing for a
    // collider that was only a compound child.
    RemoveStandalone(*rec);
    c.SetNative(nullptr);
    EraseRecord(colliders, rec);
    buildDirty = true;
}

// Only marks the work, so several changes between two builds cost one rebuild. A changed trigger
// setting also needs new attachments, because the collider moves between its body's solid and
// trigger lists.
void WorldImpl::ShapeChanged(Collider& c) {
    if (auto* rec = c.native()) {
        rec->shapeDirty = true;
        if (rec->trigger != c.isTrigger()) attachDirty = true;
        buildDirty = true;
    }
}

// No constraint is made here; the step calls BuildJoints after poses and targets are in place.
void WorldImpl::AddJoint(Joint& j) {
    if (j.native()) return;
    auto rec = std::make_unique<JointRecord>();
    rec->joint = &j;
    j.SetNative(rec.get());
    joints.push_back(std::move(rec));
}

void WorldImpl::RemoveJoint(Joint& j) {
    JointRecord* rec = j.native();
    if (!rec) return;
    DropConstraint(*rec);
    j.SetNative(nullptr);
    EraseRecord(joints, rec);
}

void WorldImpl::AddWheel(WheelCollider& w) {
    wheels.emplace_back(&w);
    attachDirty = buildDirty = true;
}

void WorldImpl::RemoveWheel(WheelCollider& w) {
    // Also sweeps out references whose wheel has already gone.
    std::erase_if(wheels, [&](const Ref<WheelCollider>& r) { return !r || r.Get() == &w; });
    for (auto& b : bodies) std::erase(b->wheels, &w);
}

// Removes ignore rules naming this id on either side. RemoveCollider does not call it, so those
// rules outlast a collider's registration here.
void WorldImpl::ForgetCollider(int id) {
    std::erase_if(ignoredPairs, [&](const std::pair<int, int>& p) { return p.first == id || p.second == id; });
}

void WorldImpl::DropPairsOf(int id) {
    std::erase_if(touching, [&](auto& kv) { return kv.first.a == id || kv.first.b == id; });
    std::erase_if(overlapping, [&](auto& kv) { return kv.first.a == id || kv.first.b == id; });
}

// ---------------------------------------------------------------- building

BodyRecord* WorldImpl::FindBodyFor(const Collider& c) const {
    // A character controller moves on its own and never becomes part of a body, even when a parent
    // has one.
    if (dynamic_cast<const CharacterController*>(&c)) return nullptr;
    // The search starts on the collider's own object and goes up, so the nearest registered body
    // wins. A Rigidbody without a record is passed over.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->sceneObject().GetComponent<Rigidbody>(); rb && rb->native()) return rb->native();
    return nullptr;
}

void WorldImpl::RefreshAttachments() {
    attachDirty = false;
    for (auto& up : colliders) {
        ColliderRecord& rec = *up;
        bool trigger = rec.collider->isTrigger() && !rec.controller;
        BodyRecord* body = FindBodyFor(*rec.collider);
        // Read before the record is changed: the old body needs rebuilding only if this collider
        // was in its compound.
        bool wasSolidPart = rec.body && rec.childIndex >= 0;
        bool solidPart = body && !trigger;
        if (body == rec.body && trigger == rec.trigger) continue;
        if (rec.body) {
            std::erase(rec.body->solids, &rec);
            std::erase(rec.body->triggers, &rec);
            rec.body->massDirty = true;
            // The old compound still points at the shape, so it is rebuilt now, while that shape
            // is alive.
            if (wasSolidPart) RebuildBody(*rec.body);
        }
        RemoveStandalone(rec);
        rec.body = body;
        rec.childIndex = -1;
        rec.trigger = trigger;
        // The shape may depend on the attachment: a non-convex mesh is a triangle mesh on its own
        // but a hull under a body. The flag also makes EnsureBuilt put the collider back in the
        // world.
        rec.shapeDirty = true;
        if (body) {
            (solidPart ? body->solids : body->triggers).push_back(&rec);
            body->massDirty = true;
        }
    }
    // Wheel lists are filled from scratch, so a wheel moved to another parent does not stay with
    // its old body.
    for (auto& b : bodies) b->wheels.clear();
    std::erase_if(wheels, [](const Ref<WheelCollider>& r) { return !r; });
    for (auto& w : wheels) {
        Rigidbody* rb = w->GetComponentInParent<Rigidbody>();
        if (rb && rb->native()) rb->native()->wheels.push_back(w.Get());
    }
    for (auto& b : bodies) {
        // Each wheel carries an equal part of the mass: 1200 kg on four wheels gives 300 kg each.
        float share = b->wheels.empty() ? 0.f : b->rb->mass() / static_cast<float>(b->wheels.size());
        for (auto* w : b->wheels) w->state().sprungMass = share;
    }
}

void WorldImpl::EnsureBuilt() {
    if (!buildDirty && !attachDirty) return;
    // Attachments go first because they mark further shapes dirty and decide which kind of shape a
    // mesh gets.
    if (attachDirty) RefreshAttachments();
    buildDirty = false;
    // Bodies whose parts change leave the world first, so no compound points at a freed shape.
    for (auto& up : colliders) {
        ColliderRecord& rec = *up;
        if (rec.shapeDirty && rec.body && !rec.trigger && rec.body->inWorld) {
            world->removeRigidBody(rec.body->body.get());
            rec.body->inWorld = false;
            rec.body->massDirty = true;
        }
    }
    for (auto& up : colliders) {
        ColliderRecord& rec = *up;
        if (!rec.shapeDirty) continue;
        rec.shapeDirty = false;
        bool solidPart = rec.body && !rec.trigger;
        // The standalone object points at the old shape, so it leaves the world before BuildShape
        // replaces that shape.
        if (!solidPart) RemoveStandalone(rec);
        BuildShape(rec);
        // Only marked here, so a body with several changed parts is rebuilt once, after the new
        // shapes exist.
        if (solidPart) rec.body->massDirty = true;
        else AddStandalone(rec);
    }
    for (auto& b : bodies)
        if (b->massDirty) RebuildBody(*b);
}

// Makes the shape with world scale baked in, plus the volume and centroid that RebuildBody uses to
// share out mass. It does not touch the world; the caller has to take the old shape out of use
// first.
void WorldImpl::BuildShape(ColliderRecord& rec) {
    Collider& c = *rec.collider;
    Transform& t = c.transform();
    btVector3 s = AbsScale(t);
    btVector3 center(0, 0, 0);
    rec.mesh.reset();
    rec.concave = false;
    rec.centroid.setValue(0, 0, 0);
    const float pi = 3.14159265f;
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        // A size of 2 at scale 3 gives a half extent of 3 on that axis.
        btVector3 half = ToBt(glm::max(glm::abs(box->size()), Vector3(1e-4f)) * 0.5f) * s;
        rec.shape = std::make_unique<btBoxShape>(half);
        rec.volume = 8.f * half.x() * half.y() * half.z();
        center = ToBt(box->center()) * s;
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot be stretched, so the largest axis scale sets the radius: radius 0.5 at
        // scale (1, 2, 3) becomes 1.5.
        float r = std::max(1e-4f, std::abs(sphere->radius()) * s[s.maxAxis()]);
        rec.shape = std::make_unique<btSphereShape>(r);
        rec.volume = 4.f / 3.f * pi * r * r * r;
        center = ToBt(sphere->center()) * s;
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        int axis = std::clamp(cap->direction(), 0, 2);
        // The two axes across the capsule set its radius; the larger wins, since the cross-section
        // must stay round.
        float radialScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(1e-4f, std::abs(cap->radius()) * radialScale);
        // Bullet wants the length without the round caps. Height 2 with radius 0.5 leaves 1; a
        // height below the diameter leaves 0, which is a sphere.
        float cyl = std::max(0.f, std::abs(cap->height()) * s[axis] - 2.f * r);
        if (axis == 0) rec.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2) rec.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else rec.shape = std::make_unique<btCapsuleShape>(r, cyl);
        rec.volume = pi * r * r * cyl + 4.f / 3.f * pi * r * r * r;
        center = ToBt(cap->center()) * s;
    } else if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
        // Controller sizes and centre are taken as they are, without the transform's scale.
        float r = std::max(1e-4f, cc->radius());
        float cyl = std::max(0.f, cc->height() - 2.f * r);
        rec.shape = std::make_unique<btCapsuleShape>(r, cyl);
        rec.volume = 0.f;
        center = ToBt(cc->center());
    } else if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        const PhysicsMesh* mesh = mc->sharedMesh().get();
        bool usable = mesh && mesh->vertices.size() >= 3;
        if (!usable) {
            LogWarning("MeshCollider on '" + c.sceneObject().name + "' has no mesh; it collides with nothing");
            rec.shape = std::make_unique<btEmptyShape>();
            rec.volume = 0.f;
        } else if (mc->convex() || rec.body) {
            // Bullet's triangle mesh shape is for static geometry, so a mesh carried by a body
            // becomes a hull even if it is not marked convex.
            auto hull = std::make_unique<btConvexHullShape>();
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
            for (const Vector3& v : mesh->vertices) {
                btVector3 p = ToBt(v) * s;
                // False puts off the bounds update, which then runs once after the last point
                // instead of once per point.
                hull->addPoint(p, false);
                lo.setMin(p);
                hi.setMax(p);
            }
            hull->recalcLocalAabb();
            hull->setMargin(0.005f);
            btVector3 size = hi - lo;
            // The bounding box stands in for the hull's true volume. It only weights mass shares:
            // a corner tetrahedron with legs of 1 counts as 1, not 1/6.
            rec.volume = std::max(0.f, size.x() * size.y() * size.z());
            rec.centroid = (lo + hi) * 0.5f;
            rec.shape = std::move(hull);
        } else {
            // Asks for 32-bit indices and three-component vertices.
            rec.mesh = std::make_unique<btTriangleMesh>(true, false);
            // Leftover indices that do not fill a triangle are dropped: 10 indices give 3
            // triangles.
            size_t n = mesh->triangles.size() / 3;
            size_t bad = 0;
            for (size_t i = 0; i < n; ++i) {
                uint32_t a = mesh->triangles[i * 3], b = mesh->triangles[i * 3 + 1], d = mesh->triangles[i * 3 + 2];
                // An index past the end would read outside the vertex array, so the triangle is
                // left out and counted for one warning.
                if (a >= mesh->vertices.size() || b >= mesh->vertices.size() || d >= mesh->vertices.size()) {
                    ++bad;
                    continue;
                }
                rec.mesh->addTriangle(ToBt(mesh->vertices[a]) * s, ToBt(mesh->vertices[b]) * s,
                                      ToBt(mesh->vertices[d]) * s, false);
            }
            if (bad) LogWarning("MeshCollider on '" + c.sceneObject().name + "' skipped " + std::to_string(bad) +
                                " triangles with indices past the vertices");
            if (rec.mesh->getNumTriangles() == 0) {
                rec.mesh.reset();
                rec.shape = std::make_unique<btEmptyShape>();
            } else {
                // The shape reads its triangles from rec.mesh rather than copying them, so the
                // record must keep the mesh while the shape is in use.
                rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.mesh.get(), true);
                rec.concave = true;
            }
            rec.volume = 0.f;
        }
    }
    if (!rec.shape) rec.shape = std::make_unique<btEmptyShape>();
    rec.shapeLocal = btTransform(btQuaternion::getIdentity(), center);
    // Marks this transform state as handled, so PushTransforms does not take it for a new move.
    rec.chainSig = ChainSignature(t);
}

// Prefers the pose Bullet holds: body times child for a compound part, then the standalone object.
// The transform is used only when neither exists.
btTransform WorldImpl::ShapeWorld(const ColliderRecord& rec) const {
    if (rec.body && rec.childIndex >= 0) {
        return rec.body->body->getWorldTransform() * rec.body->compound->getChildTransform(rec.childIndex);
    }
    if (rec.object) return rec.object->getWorldTransform();
    return UnscaledPose(rec.collider->transform()) * rec.shapeLocal;
}

void WorldImpl::PlaceStandalone(ColliderRecord& rec) {
    btTransform pose;
    // An attached trigger follows the simulated body, not its own transform, which may lag until
    // WriteBack.
    if (rec.body) pose = rec.body->ObjectPose() * rec.inBody;
    else pose = UnscaledPose(rec.collider->transform()) * rec.shapeLocal;
    rec.object->setWorldTransform(pose);
    rec.object->setInterpolationWorldTransform(pose);
    if (rec.inWorld) world->updateSingleAabb(rec.object.get());
}

void WorldImpl::AddStandalone(ColliderRecord& rec) {
    // RemoveStandalone keeps the object, so a rebuild reuses it and resets its shape and flags.
    if (!rec.object) rec.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rec.object;
    o.setCollisionShape(rec.shape.get());
    o.setUserPointer(&rec);
    o.setUserIndex(kOwnerCollider);
    int flags = 0;
    // The trigger still yields overlaps, but the solver does not push anything away from it.
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rec.controller || rec.body) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    if (rec.body) {
        // Has to be set before PlaceStandalone below, which reads it for attached triggers.
        rec.inBody = UnscaledPose(rec.body->rb->transform()).inverse() * UnscaledPose(rec.collider->transform()) *
                     rec.shapeLocal;
    }
    // Bullet skips pairs in which neither object is active. Keeping triggers and controllers awake
    // lets them still meet sleeping bodies; static colliders can rest.
    if (rec.trigger || rec.controller || rec.body) o.forceActivationState(DISABLE_DEACTIVATION);
    else o.forceActivationState(ISLAND_SLEEPING);
    if (auto* mat = rec.collider->sharedMaterial().get()) o.setFriction(mat->dynamicFriction);
    PlaceStandalone(rec);
    world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rec.inWorld = true;
    world->updateSingleAabb(&o);
}

void WorldImpl::RemoveStandalone(ColliderRecord& rec) {
    if (rec.object && rec.inWorld) world->removeCollisionObject(rec.object.get());
    rec.inWorld = false;
}

// Recomputes the centre of mass, inertia and compound from the solid parts, then puts the body
// back in the world. The parts' shapes must already be built. The object's pose is taken first,
// because changing com shifts the Bullet origin while the object has to stay put.
void WorldImpl::RebuildBody(BodyRecord& rec) {
    rec.massDirty = false;
    Rigidbody& rb = *rec.rb;
    btRigidBody& body = *rec.body;
    // The simulated pose, unless the transform was moved since the last step.
    btTransform objectPose =
        rec.chainSig == ChainSignature(rb.transform()) ? rec.ObjectPose() : UnscaledPose(rb.transform());
    if (rec.inWorld) world->removeRigidBody(&body);
    rec.inWorld = false;
    btTransform bodyInv = UnscaledPose(rb.transform()).inverse();

    // Mass shares by volume; inertia about the automatic centre, products of inertia dropped.
    float totalVolume = 0.f;
    for (auto* c : rec.solids) {
        c->inBody = bodyInv * UnscaledPose(c->collider->transform()) * c->shapeLocal;
        totalVolume += c->volume;
    }
    float mass = std::max(1e-7f, rb.mass());
    btVector3 autoCom(0, 0, 0);
    if (totalVolume > 0) {
        // Volumes 1 and 3 with centroids at x = 0 and x = 4 put the centre at x = 3.
        for (auto* c : rec.solids) autoCom += (c->inBody * c->centroid) * (c->volume / totalVolume);
    }
    btVector3 inertia(0, 0, 0);
    if (totalVolume > 0) {
        for (auto* c : rec.solids) {
            float m = mass * c->volume / totalVolume;
            if (m <= 0) continue;
            btVector3 local(0, 0, 0);
            c->shape->calculateLocalInertia(m, local);
            btMatrix3x3 r = c->inBody.getBasis();
            btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            btMatrix3x3 rotated = r * diag * r.transpose();
            // Parallel axis rule: a part of mass 2 lying 3 up from the centre adds 2 * 9 = 18
            // about x and z, and nothing about y.
            btVector3 d = c->inBody * c->centroid - autoCom;
            inertia += btVector3(rotated[0][0], rotated[1][1], rotated[2][2]) +
                       m * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                     d.x() * d.x() + d.y() * d.y());
        }
    } else {
        // With no volume to go by, this is the inertia of a solid cube with sides of 1: 6 kg gives
        // 1 per axis.
        inertia.setValue(mass / 6.f, mass / 6.f, mass / 6.f);
    }
    // Bullet reads a zero inertia as an axis that cannot turn, so a small floor keeps it free.
    inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
    rec.com = ToEng(autoCom);
    Vector3 custom;
    if (rb.HasCustomCenterOfMass(custom)) rec.com = custom;

    rec.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rec.solids.size()));
    // Children are stored relative to the centre of mass: with com (0,1,0), a part at the object's
    // origin sits at (0,-1,0).
    btTransform shift(btQuaternion::getIdentity(), -ToBt(rec.com));
    for (size_t i = 0; i < rec.solids.size(); ++i) {
        // ShapeWorld uses this index to find the child, so it has to match the order of insertion.
        rec.solids[i]->childIndex = static_cast<int>(i);
        rec.compound->addChildShape(shift * rec.solids[i]->inBody, rec.solids[i]->shape.get());
    }
    body.setCollisionShape(rec.compound.get());
    // Zero mass also makes Bullet flag the body static; RefreshBody below clears that flag and
    // sets the kinematic one.
    body.setMassProps(rb.isKinematic() ? 0.f : mass, rb.isKinematic() ? btVector3(0, 0, 0) : inertia);
    btTransform com = rec.ComPoseFor(objectPose);
    body.setWorldTransform(com);
    // Both poses match, so the jump is not read as motion.
    body.setInterpolationWorldTransform(com);
    body.updateInertiaTensor();
    for (auto* t : rec.triggers) t->inBody = bodyInv * UnscaledPose(t->collider->transform()) * t->shapeLocal;
    RefreshBody(rec);
    world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rec.inWorld = true;
    // Bullet stores gravity as a force worked out from the mass, so this comes after setMassProps.
    body.setGravity(ToBt(rb.useGravity() && !rb.isKinematic() ? gravity : Vector3(0.f)));
    for (auto& j : joints)
        if (j->a == &rec || j->b == &rec) j->framesDirty = true;
    float share = rec.wheels.empty() ? 0.f : mass / static_cast<float>(rec.wheels.size());
    for (auto* w : rec.wheels) w->state().sprungMass = share;
    rec.chainSig = ChainSignature(rb.transform());
    for (auto* c : rec.solids) c->chainSig = ChainSignature(c->collider->transform());
}

// Brings the Bullet body in line with the component's kinematic, constraint and collision
// detection settings, without touching shape or mass. It also runs before the body has entered the
// world, when no proxy needs refreshing.
void WorldImpl::RefreshBody(BodyRecord& rec) {
    Rigidbody& rb = *rec.rb;
    btRigidBody& body = *rec.body;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        // The ordinary activation setter will not leave this state, so it is forced; otherwise a
        // body that stops being kinematic could never sleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    auto c = rb.constraints();
    // A factor of 0 cancels solver impulses along that world axis, and 1 leaves them alone.
    body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // A frozen axis also stops moving at once.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    if (rb.collisionDetectionMode() != CollisionDetectionMode::Discrete && !rec.solids.empty()) {
        btVector3 lo, hi;
        rec.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        // Half the thinnest side: bounds of 1 x 2 x 4 give r = 0.5, so sweeping starts above 0.25
        // of motion per step with a sphere of radius 0.4.
        float r = size[size.minAxis()] * 0.5f;
        body.setCcdMotionThreshold(std::max(1e-3f, r * 0.5f));
        body.setCcdSweptSphereRadius(std::max(1e-3f, r * 0.8f));
    } else {
        // A threshold of 0 turns swept collision off.
        body.setCcdMotionThreshold(0);
    }
    if (rec.inWorld) RefreshProxies(&body);
}

void WorldImpl::RefreshProxies(btCollisionObject* object) {
    // Null objects and those outside the world have no proxy to refresh.
    if (!object || !object->getBroadphaseHandle()) return;
    // Cached pairs are not filtered again, so they are dropped and the proxy remade; its overlaps
    // then pass through the filter afresh.
    world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                           world->getDispatcher());
    world->refreshBroadphaseProxy(object);
}

void WorldImpl::RefreshAllProxies() {
    for (auto& b : bodies)
        if (b->inWorld) RefreshProxies(b->body.get());
    for (auto& c : colliders)
        if (c->inWorld) RefreshProxies(c->object.get());
}

// ---------------------------------------------------------------- the step

void WorldImpl::PushTransforms() {
    // Bodies first: a moved body carries its colliders.
    for (auto& up : bodies) {
        BodyRecord& rec = *up;
        Transform& t = rec.rb->transform();
        uint64_t sig = ChainSignature(t);
        // A different signature means something other than WriteBack moved the object or an
        // ancestor, so the transform overrides the simulated pose.
        if (sig != rec.chainSig) {
            rec.chainSig = sig;
            btTransform com = rec.ComPoseFor(UnscaledPose(t));
            rec.body->setWorldTransform(com);
            rec.body->setInterpolationWorldTransform(com);
            // A sleeping body would otherwise hang where it was placed.
            rec.body->activate(true);
            world->updateSingleAabb(rec.body.get());
        }
    }
    for (auto& up : colliders) {
        ColliderRecord& rec = *up;
        Transform& t = rec.collider->transform();
        uint64_t sig = ChainSignature(t);
        if (sig == rec.chainSig) continue;
        rec.chainSig = sig;
        if (rec.body) {
            btTransform inBody = UnscaledPose(rec.body->rb->transform()).inverse() * UnscaledPose(t) * rec.shapeLocal;
            // A moved body changes its children's signatures too, so the pose relative to the body
            // is compared to spot a real shift. The limit on squared distance equals 0.00001
            // units, and the absolute dot product treats q and -q as the same rotation.
            bool same = inBody.getOrigin().distance2(rec.inBody.getOrigin()) < 1e-10f &&
                        std::abs(std::abs(inBody.getRotation().dot(rec.inBody.getRotation())) - 1.f) < 1e-6f;
            if (same) continue;
            if (rec.childIndex >= 0) {
                // A shifted solid part changes the centre of mass and inertia, so the whole body
                // is rebuilt.
                rec.body->massDirty = true;
                buildDirty = true;
            } else {
                // A trigger has no mass, so its new offset is enough; SyncTriggers places it later
                // in the step.
                rec.inBody = inBody;
            }
        } else if (rec.object && rec.inWorld) {
            PlaceStandalone(rec);
        }
    }
    EnsureBuilt();
}

// Attached triggers are separate objects that Bullet does not carry along, so Step calls this both
// after targets are applied and after the simulation.
void WorldImpl::SyncTriggers() {
    for (auto& b : bodies)
        for (auto* t : b->triggers)
            if (t->object && t->inWorld) PlaceStandalone(*t);
}

void WorldImpl::Step(float dt) {
    // A zero or negative step does nothing, and pending move targets stay for the next real step.
    if (dt <= 0) return;
    lastStep = dt;
    stepping = true;
    EnsureBuilt();
    PushTransforms();
    btVector3 g = ToBt(gravity);
    for (auto& up : bodies) {
        BodyRecord& rec = *up;
        btRigidBody& body = *rec.body;
        Rigidbody& rb = *rec.rb;
        if (rec.hasTargetPos || rec.hasTargetRot) {
            // Starts from the simulated pose, so a target with only a position keeps the rotation,
            // and the other way round.
            btTransform objectPose = rec.ObjectPose();
            if (rec.hasTargetPos) objectPose.setOrigin(ToBt(rec.targetPos));
            if (rec.hasTargetRot) objectPose.setRotation(ToBt(rec.targetRot));
            btTransform com = rec.ComPoseFor(objectPose);
            body.setWorldTransform(com);
            // A kinematic body keeps its old interpolation pose, so the step gives it the velocity of the move.
            if (!rb.isKinematic()) body.setInterpolationWorldTransform(com);
            body.activate(true);
        }
    }
    SyncTriggers();
    BuildJoints();
    ApplyDrives(dt);
    SimulateWheels(dt);
    for (auto& up : bodies) {
        BodyRecord& rec = *up;
        btRigidBody& body = *rec.body;
        Rigidbody& rb = *rec.rb;
        if (!rb.isKinematic() && body.isActive()) {
            // At dt 0.02, drag 5 keeps 0.9 of the speed. Drag 60 would give -0.2, and the clamp
            // makes that 0 so the body stops instead of reversing.
            float k = std::clamp(1.f - dt * rb.drag(), 0.f, 1.f);
            float ka = std::clamp(1.f - dt * rb.angularDrag(), 0.f, 1.f);
            body.setLinearVelocity(body.getLinearVelocity() * k);
            btVector3 w = body.getAngularVelocity() * ka;
            float maxW = rb.maxAngularVelocity();
            // Shortens the vector to the limit but keeps the spin axis.
            if (w.length2() > maxW * maxW) w *= maxW / w.length();
            body.setAngularVelocity(w);
        }
        // Set on each step, so changes to world gravity, useGravity or the kinematic setting take
        // effect without a rebuild.
        body.setGravity(rb.useGravity() && !rb.isKinematic() ? g : btVector3(0, 0, 0));
        // Kept because the solver is about to change these velocities as it resolves contacts.
        rec.preLinear = body.getLinearVelocity();
        rec.preAngular = body.getAngularVelocity();
    }
    // Zero substeps makes Bullet advance by exactly dt in a single step, without its own time
    // accumulator.
    world->stepSimulation(dt, 0, dt);
    for (auto& up : bodies) {
        BodyRecord& rec = *up;
        btRigidBody& body = *rec.body;
        if (rec.rb->isKinematic()) {
            // Its velocity is only for the contacts of this step.
            rec.preLinear = body.getLinearVelocity();
            rec.preAngular = body.getAngularVelocity();
            continue;
        }
        // Contacts and joints can spin a body up during the solve, so the limit is applied again.
        float maxW = rec.rb->maxAngularVelocity();
        btVector3 w = body.getAngularVelocity();
        if (w.length2() > maxW * maxW) body.setAngularVelocity(w * (maxW / w.length()));
    }
    WriteBack();
    SyncTriggers();
    world->updateAabbs();
    // Poses, triggers and bounds are up to date and the flag is cleared before event handlers run.
    stepping = false;
    CollectEvents();
    DispatchEvents();
}

void WorldImpl::WriteBack() {
    // The scratch list keeps its capacity between steps, which saves an allocation each time.
    std::vector<std::pair<int, BodyRecord*>>& moved = movedScratch;
    moved.clear();
    for (auto& up : bodies) {
        BodyRecord& rec = *up;
        bool targeted = rec.hasTargetPos || rec.hasTargetRot;
        // Targets last for one step; they are cleared for bodies that are not written back as
        // well.
        rec.hasTargetPos = rec.hasTargetRot = false;
        // A kinematic body is written only if it had a target, since otherwise its transform is
        // already the source. Sleeping bodies have not moved and are skipped.
        if (rec.rb->isKinematic() ? targeted : rec.body->isActive()) moved.emplace_back(Depth(rec.rb->transform()), &rec);
    }
    // Parents before children, so a child's world pose is written last.
    std::stable_sort(moved.begin(), moved.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& entry : moved) {
        BodyRecord* rec = entry.second;
        btTransform pose = rec->ObjectPose();
        rec->rb->transform().SetPositionAndRotation(ToEng(pose.getOrigin()), ToEng(pose.getRotation()));
    }
    // With nothing written, no versions changed here and the stored signatures still hold.
    if (moved.empty()) return;
    // Moving one transform alters the signatures of all its descendants, so the whole set is taken
    // again. Without this, the next PushTransforms would read these writes as outside moves and
    // wake or reset bodies.
    for (auto& b : bodies) b->chainSig = ChainSignature(b->rb->transform());
    for (auto& c : colliders) c->chainSig = ChainSignature(c->collider->transform());
}

}  // namespace detail
}  // namespace eng
