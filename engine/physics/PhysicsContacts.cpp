// Contact filtering, materials, and the enter, stay and exit messages of contacts and triggers.
#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng::detail {
namespace {
// Below this sliding speed a contact holds with static friction.
constexpr float kStaticFrictionSpeed = 0.05f;
// Solid contacts count as touching within this gap; triggers only when overlapping.
constexpr float kContactGap = 0.01f;

// Returns a reference into the collider's own material, so a change to a shared material shows at
// the next call. Colliders without one share a single default-built fallback.
const PhysicMaterial& MaterialOf(const ColliderRecord& rec) {
    static const PhysicMaterial fallback;
    const auto& m = rec.collider->sharedMaterial();
    return m ? *m : fallback;
}

// Linear velocity plus the spin's share at world point p, which is why the offset from the centre
// of mass goes in. Objects that are not rigid bodies fail the upcast and count as standing still.
btVector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
    if (auto* rb = btRigidBody::upcast(o)) return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
    return btVector3(0, 0, 0);
}

bool HasBodyOrController(const ColliderRecord& r) { return r.body || r.controller; }
// A trigger on a dynamic body is not a dynamic part: it reports overlaps but must not push
// anything.
bool IsDynamicPart(const ColliderRecord& r) { return r.body && !r.trigger && !r.body->rb->isKinematic(); }

// Colliders that belong to a body are reported under the body's object, so a body built from
// several child colliders appears to handlers as one thing.
Ref<SceneObject> MessageObject(const ColliderRecord& r) {
    if (r.body) return Ref<SceneObject>(&r.body->rb->sceneObject());
    return Ref<SceneObject>(&r.collider->sceneObject());
}
}  // namespace

// Coarse test for whole objects, asked by the broadphase before any contact exists. A body passes
// as soon as one of its parts may touch, so single contacts still have to be checked in
// FilterContacts.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return owner->ObjectsMayInteract(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// Finds the collider behind a contact or query hit. The user index says which record type the user
// pointer holds, so the two must be set together or the casts here read the wrong type. Null means
// the object has no collider to report.
ColliderRecord* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() == kOwnerBody) {
        auto* b = static_cast<BodyRecord*>(o->getUserPointer());
        if (b->solids.empty()) return nullptr;
        // An index that names no child, such as -1, falls back to the first solid. Valid indices
        // rely on solids having the same order as the body's child shapes.
        if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return b->solids.front();
        return b->solids[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

// The one rule for whether two colliders may meet, used for broadphase pairs, contact points and
// events alike. The answer does not depend on the order of a and b.
bool WorldImpl::PairAllowed(const ColliderRecord& a, const ColliderRecord& b) const {
    if (&a == &b) return false;
    if (!a.collider->enabled() || !b.collider->enabled()) return false;
    // Parts of one body are rigidly joined, so contacts between them would only make the body push
    // against itself.
    if (a.body && a.body == b.body) return false;
    int la = a.collider->sceneObject().layer, lb = b.collider->sceneObject().layer;
    // Reading a's row alone is enough because IgnoreLayerCollision writes both rows. A layer
    // outside 0..31 skips the matrix, which also keeps the shift in range, and so such a collider
    // is not filtered by layer.
    if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && (layerIgnore[la] >> lb) & 1u) return false;
    if (!ignoredPairs.empty()) {
        int ia = a.collider->GetInstanceID(), ib = b.collider->GetInstanceID();
        // Pairs are stored with the smaller id first, so ids -1003 and -1001 are looked up as
        // {-1003, -1001} whichever side is a.
        if (ignoredPairs.count({std::min(ia, ib), std::max(ia, ib)})) return false;
    }
    // Something has to move: static against static, and controllers against the static world,
    // never meet here (a controller sweeps for itself).
    bool aMoves = HasBodyOrController(a), bMoves = HasBodyOrController(b);
    if (!aMoves && !bMoves) return false;
    // A trigger needs only something that can move on either side, so a kinematic body entering a
    // static trigger counts. Two solids need more: at least one dynamic part, so two kinematic
    // bodies do not collide.
    if (a.trigger || b.trigger) return true;
    if (a.controller || b.controller) return IsDynamicPart(a) || IsDynamicPart(b);
    return IsDynamicPart(a) || IsDynamicPart(b);
}

// True when at least one pairing of the two objects' parts is allowed. With a body of parts
// {solid, ignored} against a wall, the pair stays alive for the solid part, and the ignored part's
// contacts are removed later.
bool WorldImpl::ObjectsMayInteract(const btCollisionObject* a, const btCollisionObject* b) const {
    // Gives a lone collider and a body's list of solids the same indexed view without copying the
    // list. An object with neither owner tag has size 0, so the loops find nothing and the pair is
    // refused.
    struct Parts {
        ColliderRecord* single = nullptr;
        const std::vector<ColliderRecord*>* many = nullptr;
        size_t size() const { return many ? many->size() : (single ? 1 : 0); }
        ColliderRecord& operator[](size_t i) const { return many ? *(*many)[i] : *single; }
    };
    auto parts = [](const btCollisionObject* o) {
        Parts p;
        if (o->getUserIndex() == kOwnerBody) p.many = &static_cast<BodyRecord*>(o->getUserPointer())->solids;
        else if (o->getUserIndex() == kOwnerCollider) p.single = static_cast<ColliderRecord*>(o->getUserPointer());
        return p;
    };
    // Bodies joined with their collisions off would only be turned away by the dispatcher every step.
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
    Parts pa = parts(a), pb = parts(b);
    for (size_t i = 0; i < pa.size(); ++i)
        for (size_t j = 0; j < pb.size(); ++j)
            if (PairAllowed(pa[i], pb[j])) return true;
    return false;
}

// Removes contacts between parts that may not touch and sets friction and bounce on the rest. It
// has to run after contacts are found and before the solver, which reads the combined values from
// each point.
void WorldImpl::FilterContacts() {
    int n = dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* oa = man->getBody0();
        const btCollisionObject* ob = man->getBody1();
        // Walks backwards because Bullet fills a removed slot with the last point. Going down,
        // that point has already been checked; going up, it would be skipped.
        for (int i = man->getNumContacts() - 1; i >= 0; --i) {
            btManifoldPoint& p = man->getContactPoint(i);
            ColliderRecord* ca = Resolve(oa, p.m_index0);
            ColliderRecord* cb = Resolve(ob, p.m_index1);
            if (!ca || !cb) continue;
            if (!PairAllowed(*ca, *cb)) {
                man->removeContactPoint(i);
                continue;
            }
            const PhysicMaterial& ma = MaterialOf(*ca);
            const PhysicMaterial& mb = MaterialOf(*cb);
            // Velocity of A's surface relative to B's at the contact. Taking out the part along
            // the normal leaves the slide: a relative velocity of (3, -4, 0) on a floor with
            // normal (0, 1, 0) leaves (3, 0, 0).
            btVector3 rel = PointVelocity(oa, p.getPositionWorldOnA()) - PointVelocity(ob, p.getPositionWorldOnB());
            btVector3 tangential = rel - p.m_normalWorldOnB * rel.dot(p.m_normalWorldOnB);
            // Compares squares to avoid a root: the limit of 0.05 becomes 0.0025, and the (3, 0,
            // 0) slide gives 9, so dynamic friction applies.
            bool sliding = tangential.length2() > kStaticFrictionSpeed * kStaticFrictionSpeed;
            p.m_combinedFriction = sliding
                ? PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction, mb.frictionCombine)
                : PhysicMaterial::Combine(ma.staticFriction, ma.frictionCombine, mb.staticFriction, mb.frictionCombine);
            p.m_combinedRestitution =
                PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
        }
    }
}

// Builds this step's touching and overlapping pairs from the contact points, then compares them
// with the previous step's to queue messages. Nothing is called here; handlers run in
// DispatchEvents, so they cannot disturb the manifolds being read.
void WorldImpl::CollectEvents() {
    std::map<PairKey, Touch> nowTouching, nowOverlapping;
    int n = dispatcher.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* oa = man->getBody0();
        const btCollisionObject* ob = man->getBody1();
        for (int i = 0; i < man->getNumContacts(); ++i) {
            const btManifoldPoint& p = man->getContactPoint(i);
            ColliderRecord* ca = Resolve(oa, p.m_index0);
            ColliderRecord* cb = Resolve(ob, p.m_index1);
            if (!ca || !cb || !PairAllowed(*ca, *cb)) continue;
            bool trigger = ca->trigger || cb->trigger;
            // A gap of 0.005 counts as touching between solids but not for a trigger, which needs
            // a negative distance. The small allowance keeps a resting contact from flickering
            // between exit and enter.
            if (trigger ? p.getDistance() >= 0 : p.getDistance() > kContactGap) continue;
            // A controller's contacts with solids raise no collision messages here; only its
            // trigger overlaps go on.
            if (!trigger && (ca->controller || cb->controller)) continue;
            // Orient everything from the lower instance id, so both manifolds of a pair agree.
            bool swap = ca->collider->GetInstanceID() > cb->collider->GetInstanceID();
            ColliderRecord* first = swap ? cb : ca;
            ColliderRecord* second = swap ? ca : cb;
            PairKey key{first->collider->GetInstanceID(), second->collider->GetInstanceID()};
            auto& map = trigger ? nowOverlapping : nowTouching;
            // One pair can have many contact points, even across several manifolds. Only the first
            // creates the entry and fills in who touched whom; later solid points just add to the
            // contact lists and impulses.
            auto [it, fresh] = map.try_emplace(key);
            Touch& t = it->second;
            if (fresh) {
                t.a = Ref<Collider>(first->collider);
                t.b = Ref<Collider>(second->collider);
                if (!trigger) {
                    // Writes what self is told about other, so it runs once in each direction. The
                    // relative velocity is other minus self: a body whose preLinear is (5, 0, 0)
                    // hitting a wall without a body is told (-5, 0, 0).
                    auto fill = [&](Collision& c, const ColliderRecord& self, const ColliderRecord& other) {
                        c.collider = Ref<Collider>(other.collider);
                        c.rigidbody = other.body ? Ref<Rigidbody>(other.body->rb) : Ref<Rigidbody>();
                        c.sceneObject = MessageObject(other);
                        c.transform = c.sceneObject ? Ref<Transform>(&c.sceneObject->transform()) : Ref<Transform>();
                        btVector3 vs = self.body ? self.body->preLinear : btVector3(0, 0, 0);
                        btVector3 vo = other.body ? other.body->preLinear : btVector3(0, 0, 0);
                        c.relativeVelocity = ToEng(vo - vs);
                    };
                    fill(t.forA, *first, *second);
                    fill(t.forB, *second, *first);
                }
            }
            if (trigger) continue;
            // Bullet's normal points from body1 toward body0.
            btVector3 towardA = (swap ? -1.f : 1.f) * p.m_normalWorldOnB;
            btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            ContactPoint cpA;
            cpA.point = ToEng(mid);
            cpA.normal = ToEng(towardA);
            cpA.separation = p.getDistance();
            cpA.impulse = ToEng(towardA * p.getAppliedImpulse());
            cpA.thisCollider = t.a;
            cpA.otherCollider = t.b;
            // B sees the same point and gap with normal and impulse reversed, so the summed
            // impulses of both sides stay equal and opposite.
            ContactPoint cpB = cpA;
            cpB.normal = -cpA.normal;
            cpB.impulse = -cpA.impulse;
            cpB.thisCollider = t.b;
            cpB.otherCollider = t.a;
            t.forA.contacts.push_back(cpA);
            t.forA.impulse += cpA.impulse;
            t.forB.contacts.push_back(cpB);
            t.forB.impulse += cpB.impulse;
        }
    }

    // Queues two messages for each pair, one per side, then makes the current map the baseline for
    // the next step. Running it twice on one step's contacts would turn enters into stays.
    auto diff = [&](std::map<PairKey, Touch>& before, std::map<PairKey, Touch>& now, EventKind enter, EventKind stay,
                    EventKind exit) {
        for (auto& [key, t] : now) {
            EventKind kind = before.count(key) ? stay : enter;
            // The pair keeps only its colliders for next step's diff, so the messages take the rest.
            events.push_back({kind, t.a, t.b, std::move(t.forA)});
            events.push_back({kind, t.b, t.a, std::move(t.forB)});
        }
        for (auto& [key, t] : before) {
            if (now.count(key)) continue;
            // Both still simulated: a pair that lost a side was dropped without a message.
            if (!t.a || !t.b || !t.a->native() || !t.b->native()) continue;
            // An exit has no contact points left, so the record carries only the identity of the
            // other side.
            Collision ca, cb;
            ca.collider = t.b;
            ca.rigidbody = Ref<Rigidbody>(t.b->attachedRigidbody());
            cb.collider = t.a;
            cb.rigidbody = Ref<Rigidbody>(t.a->attachedRigidbody());
            // Dereferencing native() relies on the check above that both colliders are still
            // simulated.
            ca.sceneObject = MessageObject(*t.b->native());
            cb.sceneObject = MessageObject(*t.a->native());
            ca.transform = Ref<Transform>(&ca.sceneObject->transform());
            cb.transform = Ref<Transform>(&cb.sceneObject->transform());
            events.push_back({exit, t.a, t.b, ca});
            events.push_back({exit, t.b, t.a, cb});
        }
        before = std::move(now);
    };
    // Collision messages are queued ahead of trigger messages, and within each kind enters and
    // stays come before exits.
    diff(touching, nowTouching, EventKind::CollisionEnter, EventKind::CollisionStay, EventKind::CollisionExit);
    diff(overlapping, nowOverlapping, EventKind::TriggerEnter, EventKind::TriggerStay, EventKind::TriggerExit);
}

// Sends the queued messages to the components on each side. Handlers may destroy, disable or add
// objects freely, so everything held across a call is a Ref and is looked up again before use.
void WorldImpl::DispatchEvents() {
    if (events.empty()) return;
    // The two buffers trade places, so neither is allocated again step after step.
    std::vector<Event> pending;
    // After both swaps pending holds the queued messages and events holds the empty spare buffer.
    // Anything queued while handlers run lands in events, so the loop below never iterates over a
    // growing vector.
    pending.swap(dispatching);
    pending.swap(events);
    std::vector<Ref<SceneObject>> targets;
    std::vector<Ref<Component>> comps;
    for (auto& e : pending) {
        Collider* self = e.self.Get();
        Collider* other = e.other.Get();
        // A handler may have destroyed or disabled either side meanwhile.
        if (!self || !other || !self->native() || !other->native()) continue;
        targets.clear();
        // The collider's own object hears the message first, then the body's object if it is a
        // different one. Comparing them avoids sending twice when both sit on the same object.
        targets.emplace_back(&self->sceneObject());
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->sceneObject() != &self->sceneObject())
            targets.emplace_back(&rb->sceneObject());
        for (auto& target : targets) {
            SceneObject* o = target.Get();
            if (!o || !o->activeInHierarchy()) continue;
            comps.clear();
            // Works on a copy of the component list, because a handler that adds or removes
            // components could invalidate an iterator over the live one.
            for (auto& c : o->components()) comps.emplace_back(c.get());
            for (auto& ref : comps) {
                Component* c = ref.Get();
                if (!c || !c->IsAwake() || !o->activeInHierarchy()) continue;
                Collider* otherNow = e.other.Get();
                // Checked before each call, as the previous handler may have removed a collider.
                // The break leaves only this component loop; for the next target the same test
                // stops at its first live component.
                if (!otherNow || !otherNow->native() || !e.self || !e.self->native()) break;
                switch (e.kind) {
                    case EventKind::TriggerEnter: c->OnTriggerEnter(*otherNow); break;
                    case EventKind::TriggerStay: c->OnTriggerStay(*otherNow); break;
                    case EventKind::TriggerExit: c->OnTriggerExit(*otherNow); break;
                    case EventKind::CollisionEnter: c->OnCollisionEnter(e.collision); break;
                    case EventKind::CollisionStay: c->OnCollisionStay(e.collision); break;
                    case EventKind::CollisionExit: c->OnCollisionExit(e.collision); break;
                }
            }
        }
    }
    // Clearing drops the Refs but keeps the capacity, which then goes back to dispatching for the
    // next round.
    pending.clear();
    dispatching.swap(pending);
}

}  // namespace eng::detail
