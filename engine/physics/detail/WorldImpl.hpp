#pragma once
// Private to engine/physics: the Bullet side of the simulation. Never include it from game code.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Types.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/detail/TriggerMeshOverlap.hpp"

namespace eng {
class CharacterController;
class Collider;
class Joint;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace eng

namespace eng::detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToEng(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToEng(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// What a btCollisionObject's user index says its user pointer is.
enum OwnerKind : int { kOwnerNone = 0, kOwnerBody = 1, kOwnerCollider = 2 };

struct BodyRecord;
struct WheelContact;

struct ColliderRecord {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;       // geometry of a triangle mesh shape
    std::unique_ptr<btCollisionObject> object;  // own object unless a solid part of a body
    BodyRecord* body = nullptr;                 // attached body (a trigger moves with it too)
    int childIndex = -1;                        // place in the body's compound
    bool trigger = false;
    bool controller = false;
    bool concave = false;
    bool shapeDirty = true;
    bool inWorld = false;
    uint64_t chainSig = 0;
    float volume = 0.f;
    btVector3 centroid{0, 0, 0};                   // mass centre in the shape's frame
    btTransform shapeLocal = btTransform::getIdentity();  // shape frame in the object's unscaled frame
    btTransform inBody = btTransform::getIdentity();      // shape frame in the body object's frame
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;    // by compound child index
    std::vector<ColliderRecord*> triggers;  // own objects that follow the body
    std::vector<WheelCollider*> wheels;
    Vector3 com{0.f};                       // in the body object's frame
    bool massDirty = true;
    bool inWorld = false;
    uint64_t chainSig = 0;
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    bool hasTargetPos = false;
    bool hasTargetRot = false;
    Vector3 targetPos{0.f};
    Quaternion targetRot{1.f, 0.f, 0.f, 0.f};

    // Body object's frame from the simulated centre-of-mass frame, and back.
    btTransform ObjectPose() const;
    btTransform ComPoseFor(const btTransform& objectPose) const;
};

struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // null: the world
    bool rebuild = true;
    bool framesDirty = false;
    bool pairDropped = false;  // the two bodies' broadphase pair was taken out for this joint
    btMatrix3x3 basisA;       // joint frame in A's object frame
    btMatrix3x3 basisB;       // in B's object frame, or world
    btQuaternion restRelative;  // inverse(B) * A when built
};

// Which colliders a query may report.
struct QueryFilter {
    uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
    const BodyRecord* ignoreBody = nullptr;
    const ColliderRecord* ignoreCollider = nullptr;
    int matrixLayer = -1;  // when set, the layer collision matrix applies against this layer
    bool solidsOnly = false;
};

struct QueryHit {
    ColliderRecord* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float distance = 0.f;
    int triangle = -1;
};

class DynamicsWorld;
struct WorldImpl;

struct OverlapFilter : btOverlapFilterCallback {
    WorldImpl* owner = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct WorldImpl {
    WorldImpl();
    ~WorldImpl();

    // --- registration (from the components' enable and disable steps)
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ShapeChanged(Collider& c);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    void ForgetCollider(int instanceId);  // destroyed: drop its ignore pairs

    // --- building
    void EnsureBuilt();
    void RefreshAttachments();
    void BuildShape(ColliderRecord& rec);
    void RebuildBody(BodyRecord& rec);
    void PlaceStandalone(ColliderRecord& rec);
    void AddStandalone(ColliderRecord& rec);
    void RemoveStandalone(ColliderRecord& rec);
    void RefreshBody(BodyRecord& rec);  // flags, mass and filters after a setting changed
    void RefreshProxies(btCollisionObject* object);
    void RefreshAllProxies();
    BodyRecord* FindBodyFor(const Collider& c) const;

    // --- the step
    void Step(float dt);
    void PushTransforms();
    void WriteBack();
    void SyncTriggers();
    void BuildJoints();
    void BuildJoint(JointRecord& rec);
    void DropConstraint(JointRecord& rec);
    void UpdateJointFrames(JointRecord& rec);
    void ApplyDrives(float dt);
    void SimulateWheels(float dt);
    void SenseGround(WheelCollider& wheel, BodyRecord& body, WheelContact& contact);
    void SolveContacts(BodyRecord& body, std::vector<WheelContact>& contacts, float dt);
    void Grip(BodyRecord& body, WheelContact& contact, float dt);
    void FilterContacts();  // after the narrow phase, before the solver
    void CollectEvents();
    void DispatchEvents();

    // --- filters
    bool PairAllowed(const ColliderRecord& a, const ColliderRecord& b) const;
    bool ObjectsMayInteract(const btCollisionObject* a, const btCollisionObject* b) const;
    ColliderRecord* Resolve(const btCollisionObject* object, int childIndex) const;
    bool Accepts(const QueryFilter& filter, const ColliderRecord& rec) const;
    bool AcceptsObject(const QueryFilter& filter, const btCollisionObject* object) const;
    QueryFilter MakeFilter(uint32_t mask, QueryTriggerInteraction triggers) const;

    // --- queries
    bool RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter, QueryHit& hit);
    std::vector<QueryHit> RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter);
    std::vector<QueryHit> Sweep(const btConvexShape& shape, const btVector3& from, const btVector3& to,
                                const QueryFilter& filter, bool all);
    std::vector<ColliderRecord*> Overlap(btCollisionObject& probe, const QueryFilter& filter);
    void FillHit(const QueryHit& in, RaycastHit& out) const;
    btTransform ShapeWorld(const ColliderRecord& rec) const;

    // --- character controllers
    CollisionFlags MoveController(CharacterController& cc, Vector3 displacement, Vector3& velocity);

    // --- settings
    Vector3 gravity{0.f, -9.81f, 0.f};
    bool queriesHitTriggers = true;
    uint32_t layerIgnore[32] = {};
    std::set<std::pair<int, int>> ignoredPairs;

    // --- Bullet
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    TriggerMeshOverlap triggerMeshOverlap;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<DynamicsWorld> world;
    OverlapFilter overlapFilter;
    btEmptyShape emptyShape;
    std::unique_ptr<btRigidBody> worldAnchor;  // the fixed end of joints to the world

    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<Ref<WheelCollider>> wheels;
    std::vector<std::pair<int, BodyRecord*>> movedScratch;  // WriteBack's list, kept between steps
    bool attachDirty = false;
    bool buildDirty = false;
    bool stepping = false;
    float lastStep = 0.02f;

    // --- contacts and triggers
    struct PairKey {
        int a, b;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Touch {
        Ref<Collider> a, b;  // a has the lower instance id
        Collision forA, forB;
    };
    std::map<PairKey, Touch> touching;     // solid contacts of the last step
    std::map<PairKey, Touch> overlapping;  // trigger overlaps of the last step
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };
    struct Event {
        EventKind kind;
        Ref<Collider> self;
        Ref<Collider> other;
        Collision collision;
    };
    std::vector<Event> events;
    std::vector<Event> dispatching;  // spare buffer for the events being sent
    void DropPairsOf(int instanceId);
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  WorldImpl* owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}
    void performDiscreteCollisionDetection() override {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        owner_->FilterContacts();
    }

private:
    WorldImpl* owner_;
};

// The world of the current runtime, made on first use.
WorldImpl& World();
// Null when none exists.
WorldImpl* FindWorld();

// Pose of a transform without its scale.
btTransform UnscaledPose(const Transform& t);
// Sum of the pose versions from t up to the root: changes whenever t or a parent moves.
uint64_t ChainSignature(const Transform& t);

}  // namespace eng::detail
