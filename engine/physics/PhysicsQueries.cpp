// Ray, sweep and overlap queries, the global settings, and the per-collider queries.
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng {
namespace detail {
namespace {
// Rays and sweeps without a limit stop here.
constexpr float kFarDistance = 100000.f;

// The Bullet object a collider lives in: its body's when it is one of the body's child shapes,
// otherwise its own. Collider::Raycast allows for a null result.
btCollisionObject* ObjectOf(ColliderRecord& rec) {
    if (rec.body && rec.childIndex >= 0) return rec.body->body.get();
    return rec.object.get();
}

float Reach(float maxDistance) {
    // Written as a negated test so that NaN ends up here too, together with zero and negative
    // distances. Callers treat 0 as nothing to search, while infinity becomes 100000.
    if (!(maxDistance > 0)) return 0.f;
    return std::min(maxDistance, kFarDistance);
}

// A collider without a shape gets type -1, which matches none of the three, so ExactRay is not
// entered with a null shape through this test.
bool IsPrimitive(const ColliderRecord& c) {
    int type = c.shape ? c.shape->getShapeType() : -1;
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// Bullet casts rays at convex shapes by iteration, which drifts by centimetres on large boxes and
// misses them outright past a thousand metres or so: primitives get an exact answer here instead.
// Returns false when the ray misses the shape.
bool ExactRay(const WorldImpl& w, const ColliderRecord& c, const btVector3& from, const btVector3& to, float& fraction,
              btVector3& normal) {
    const btCollisionShape* shape = c.shape.get();
    int type = shape->getShapeType();
    // The ray is moved into the shape's own space, where boxes are axis-aligned and centred. The
    // transform only rotates and shifts, so a fraction found there holds in the world too, and the
    // transposed basis serves as the inverse rotation.
    btTransform t = w.ShapeWorld(c);
    btVector3 o = t.invXform(from);
    btVector3 d = t.getBasis().transpose() * (to - from);
    // Valid fractions run from 0 to 1, so 2 stands for no hit yet and fails the final check if
    // nothing replaces it.
    float best = 2.f;
    btVector3 n(0, 0, 0);
    // Solves |m + d*t| = r for the nearer root. From x = -5 with d = 10 along x and r = 1: a =
    // 100, b = -50, cc = 24, disc = 100, and t = (50 - 10) / 100 = 0.4, which is x = -1. Since d
    // is not normalised, t is already the fraction of the ray.
    auto sphere = [&](const btVector3& centre, float r) {
        btVector3 m = o - centre;
        float a = d.dot(d), b = m.dot(d), cc = m.dot(m) - r * r;
        if (cc < 0 || a <= 0) return;  // starting inside: no hit, as for any collider
        float disc = b * b - a * cc;
        if (disc < 0) return;
        float hit = (-b - std::sqrt(disc)) / a;
        if (hit >= 0 && hit < best) {
            best = hit;
            n = (m + d * hit).normalized();
        }
    };
    if (type == BOX_SHAPE_PROXYTYPE) {
        btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        float tmin = -1e30f, tmax = 1e30f;
        int axis = -1;
        // Cuts the ray with the three pairs of faces: tmin is the last entry, tmax the first exit.
        // With half extents 1, o = (-3, 0, 0) and d = (4, 0, 0), x gives entry 0.5 and exit 1, so
        // the hit is halfway along the ray.
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to these faces would divide by almost zero. It either stays outside
            // them for good, which is a miss, or stays between them and puts no limit on the other
            // axes.
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
            if (std::min(t1, t2) > tmin) {
                tmin = std::min(t1, t2);
                axis = i;
            }
            tmax = std::min(tmax, std::max(t1, t2));
        }
        // No axis means the ray has no usable direction, and tmin above tmax means it passes
        // beside the box. A negative tmin means the start is inside the box or past it, and above
        // 1 the box lies beyond the end.
        if (axis < 0 || tmin > tmax || tmin < 0 || tmin > 1) return false;
        best = tmin;
        n.setValue(0, 0, 0);
        // The face entered last is the one that was hit, and its normal points against the travel
        // along that axis.
        n[axis] = d[axis] > 0 ? -1.f : 1.f;
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
        sphere(btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius());
    } else {
        auto* cap = static_cast<const btCapsuleShape*>(shape);
        int ax = cap->getUpAxis();
        float hh = cap->getHalfHeight(), r = cap->getRadius();
        btVector3 up(0, 0, 0);
        up[ax] = 1;
        // The rounded ends are tested as whole spheres around the ends of the core segment. The
        // side test below then replaces their hit only when it is nearer.
        sphere(up * hh, r);
        sphere(up * -hh, r);
        // The side of the cylinder between them.
        btVector3 op = o - up * o[ax], dp = d - up * d[ax];
        float a = dp.dot(dp), b = op.dot(dp), cc = op.dot(op) - r * r;
        if (a > 0 && cc >= 0) {
            float disc = b * b - a * cc;
            if (disc >= 0) {
                float hit = (-b - std::sqrt(disc)) / a;
                // The circle test treats the cylinder as endless, so a hit counts only if its
                // position along the axis lies between the two sphere centres.
                float along = o[ax] + d[ax] * hit;
                if (hit >= 0 && hit < best && std::abs(along) <= hh) {
                    best = hit;
                    n = (op + dp * hit).normalized();
                }
            }
        }
    }
    if (best > 1.f) return false;
    fraction = best;
    normal = t.getBasis() * n;
    return true;
}

// One hit per collider, the nearest, for the queries that return them all.
struct NearestPerCollider {
    std::vector<QueryHit> hits;
    // Maps a collider to its place in hits. Entries are replaced in place and not removed, so the
    // stored positions stay valid until the list is sorted, after which Add must not be called.
    std::unordered_map<ColliderRecord*, size_t> index;
    void Add(const QueryHit& hit) {
        auto [it, fresh] = index.try_emplace(hit.collider, hits.size());
        if (fresh) hits.push_back(hit);
        else if (hit.distance < hits[it->second].distance) hits[it->second] = hit;
    }
};

// A Bullet result callback that only visits objects the query's filter takes.
template <class Base>
struct FilteredCallback : Base {
    // The filter is held by reference, so it has to outlive the callback.
    FilteredCallback(WorldImpl& w, const QueryFilter& f) : world(w), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.AcceptsObject(filter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // The collider a hit belongs to when the filter takes it; fills the hit's collider, world normal and triangle.
    ColliderRecord* Accept(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* shape,
                           const btVector3& normal, bool normalInWorldSpace, QueryHit& hit) const {
        // Bullet uses this index for the child of a compound shape as well as for the triangle of
        // a mesh. Resolve takes it as a child index for bodies, and it is passed on as a triangle
        // only for concave colliders.
        int part = shape ? shape->m_triangleIndex : -1;
        ColliderRecord* c = world.Resolve(object, part);
        if (!c || !world.Accepts(filter, *c)) return nullptr;
        hit.collider = c;
        hit.normal = normalInWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
        if (c->concave) hit.triangle = part;
        return c;
    }
    WorldImpl& world;
    const QueryFilter& filter;
};

// Every candidate the broadphase finds is tested exactly: primitives here, before Bullet's own
// test, which is left only the meshes and hulls it answers exactly.
struct RayCallback : FilteredCallback<btCollisionWorld::RayResultCallback> {
    RayCallback(WorldImpl& w, const QueryFilter& f, bool all, const btVector3& from, const btVector3& to)
        : FilteredCallback(w, f), collectAll(all), rayFrom(from), rayTo(to) {}
    // Does real work inside a filter: accepted primitives are tested here, and the return value
    // says whether Bullet still has something to test on the object. Recording hits from a const
    // method is why the result fields are mutable.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!world.AcceptsObject(filter, object)) return false;
        if (object->getUserIndex() == kOwnerCollider)
            return !TestPrimitive(*static_cast<ColliderRecord*>(object->getUserPointer()));
        // The |= below evaluates its right side for each accepted part, so the primitives after a
        // mesh are still tested; a short-circuiting || would skip them.
        bool rest = false;
        if (object->getUserIndex() == kOwnerBody)
            for (auto* c : static_cast<const BodyRecord*>(object->getUserPointer())->solids)
                if (world.Accepts(filter, *c)) rest |= !TestPrimitive(*c);
        return rest;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        QueryHit hit;
        ColliderRecord* c = Accept(r.m_collisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace, hit);
        // A body with one mesh part goes to Bullet as a whole, so its primitive parts come back
        // here as well. They already have their exact answer and Bullet's is ignored.
        if (!c || IsPrimitive(*c)) return m_closestHitFraction;
        hit.normal.safeNormalize();
        Take(hit, r.m_hitFraction);
        // Shortening the ray lets Bullet skip whatever lies farther away. bestFraction may come
        // from a primitive nearer than this hit. When collecting all hits the ray keeps its
        // length, or farther colliders would be lost.
        if (!collectAll) m_closestHitFraction = bestFraction;
        return m_closestHitFraction;
    }
    // True when c is a primitive, now tested.
    bool TestPrimitive(ColliderRecord& c) const {
        // The result tells whether c was handled, not whether it was hit: a primitive the ray
        // misses also returns true, so Bullet does not try it again.
        if (!IsPrimitive(c)) return false;
        QueryHit hit;
        float fraction = 1.f;
        if (!ExactRay(world, c, rayFrom, rayTo, fraction, hit.normal)) return true;
        hit.collider = &c;
        hit.normal.safeNormalize();
        Take(hit, fraction);
        return true;
    }
    // Turns a fraction into a world point and distance: 0.25 of a 20 unit ray is 5 units. In
    // nearest mode the first hit is taken whatever its fraction, so one exactly at the end of the
    // ray, at 1, is not lost to the strict comparison.
    void Take(QueryHit& hit, float fraction) const {
        hit.point = rayFrom.lerp(rayTo, fraction);
        hit.distance = fraction * (rayTo - rayFrom).length();
        if (collectAll) {
            all.Add(hit);
        } else if (!best.collider || fraction < bestFraction) {
            bestFraction = fraction;
            best = hit;
        }
    }
    bool collectAll;
    btVector3 rayFrom, rayTo;
    mutable float bestFraction = 1.f;
    mutable QueryHit best;
    mutable NearestPerCollider all;
};

struct SweepCallback : FilteredCallback<btCollisionWorld::ConvexResultCallback> {
    SweepCallback(WorldImpl& w, const QueryFilter& f, bool all, float len)
        : FilteredCallback(w, f), collectAll(all), length(len) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        QueryHit hit;
        if (!Accept(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitNormalLocal, normalInWorldSpace, hit))
            return m_closestHitFraction;
        hit.normal.safeNormalize();
        // Despite its name, Bullet gives this point in world space for convex sweeps, so it needs
        // no transform.
        hit.point = r.m_hitPointLocal;
        hit.distance = r.m_hitFraction * length;
        if (collectAll) {
            // The closest fraction is returned unchanged, so Bullet keeps reporting colliders
            // behind this one.
            all.Add(hit);
            return m_closestHitFraction;
        }
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            // Replaces the single entry, so in nearest mode hits holds at most one collider.
            all.hits.assign(1, hit);
        }
        return m_closestHitFraction;
    }
    bool collectAll;
    float length;
    NearestPerCollider all;
};

// Collects the colliders that overlap the probe. The base class filters whole objects; a body that
// passes may still have parts the filter refuses, so each contact's part is checked again.
struct OverlapCallback : FilteredCallback<btCollisionWorld::ContactResultCallback> {
    OverlapCallback(WorldImpl& w, const QueryFilter& f, const btCollisionObject* p) : FilteredCallback(w, f), probe(p) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports pairs that are merely close; a positive distance means a gap.
        if (cp.getDistance() > 0) return 0;
        // The probe can come as either side of a contact, so the other object and its child index
        // have to be taken from the same, opposite side.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderRecord* c = world.Resolve(other, probeFirst ? index1 : index0);
        // A collider can produce several contact points; the set lets only the first one add it,
        // and found keeps the order of discovery.
        if (c && world.Accepts(filter, *c) && seen.insert(c).second) found.push_back(c);
        return 0;
    }
    const btCollisionObject* probe;
    std::unordered_set<ColliderRecord*> seen;
    std::vector<ColliderRecord*> found;
};

void SortByDistance(std::vector<QueryHit>& hits) {
    // The sort is stable, so colliders at equal distance stay in the order they were found.
    std::stable_sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) { return a.distance < b.distance; });
}
}  // namespace

bool WorldImpl::Accepts(const QueryFilter& f, const ColliderRecord& c) const {
    if (!c.collider->enabled()) return false;
    if (f.ignoreCollider == &c) return false;
    // The null check matters: without it, a query that ignores no body would skip all colliders
    // that have none.
    if (f.ignoreBody && c.body == f.ignoreBody) return false;
    // solidsOnly wins over hitTriggers, so a filter with both set still leaves triggers out.
    if (c.trigger && (!f.hitTriggers || f.solidsOnly)) return false;
    int layer = c.collider->sceneObject().layer;
    if (layer < 0 || layer >= 32 || !((f.layerMask >> layer) & 1u)) return false;
    // Applies the layer collision matrix as if the query itself were on matrixLayer. A value
    // outside 0..31 turns this off.
    if (f.matrixLayer >= 0 && f.matrixLayer < 32 && (layerIgnore[f.matrixLayer] >> layer) & 1u) return false;
    // A query made on behalf of a collider also respects the pairs set through IgnoreCollision for
    // it.
    if (f.ignoreCollider && !ignoredPairs.empty()) {
        int ia = f.ignoreCollider->collider->GetInstanceID(), ib = c.collider->GetInstanceID();
        if (ignoredPairs.count({std::min(ia, ib), std::max(ia, ib)})) return false;
    }
    return true;
}

// One acceptable part is enough to let a body through, so callers must still run Accepts on the
// part that was hit.
bool WorldImpl::AcceptsObject(const QueryFilter& f, const btCollisionObject* o) const {
    if (o->getUserIndex() == kOwnerCollider) return Accepts(f, *static_cast<const ColliderRecord*>(o->getUserPointer()));
    if (o->getUserIndex() == kOwnerBody) {
        for (auto* c : static_cast<const BodyRecord*>(o->getUserPointer())->solids)
            if (Accepts(f, *c)) return true;
    }
    return false;
}

QueryFilter WorldImpl::MakeFilter(uint32_t mask, QueryTriggerInteraction triggers) const {
    QueryFilter f;
    f.layerMask = mask;
    // UseGlobal follows the world's setting at the moment the filter is made; Collide overrides
    // it, and any other value leaves triggers out.
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return f;
}

// Leaves hit untouched when it returns false, including for a segment of zero length.
bool WorldImpl::RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter, QueryHit& hit) {
    EnsureBuilt();
    if ((to - from).length2() <= 0) return false;
    RayCallback cb(*this, filter, false, from, to);
    world->rayTest(from, to, cb);
    // The callback's own record is checked, not Bullet's, because primitive hits are stored in it
    // without passing through Bullet's result.
    if (!cb.best.collider) return false;
    hit = cb.best;
    return true;
}

std::vector<QueryHit> WorldImpl::RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter) {
    EnsureBuilt();
    if ((to - from).length2() <= 0) return {};
    RayCallback cb(*this, filter, true, from, to);
    world->rayTest(from, to, cb);
    SortByDistance(cb.all.hits);
    // hits is a member of a local, which is not moved on return by itself, so without std::move
    // the list would be copied.
    return std::move(cb.all.hits);
}

// Moves the shape in a straight line with identity rotation at both ends. The result is sorted
// nearest first, and empty when from and to coincide, as there is no direction to sweep in.
std::vector<QueryHit> WorldImpl::Sweep(const btConvexShape& shape, const btVector3& from, const btVector3& to,
                                       const QueryFilter& filter, bool all) {
    EnsureBuilt();
    float length = (to - from).length();
    if (length <= 0) return {};
    SweepCallback cb(*this, filter, all, length);
    world->convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                           btTransform(btQuaternion::getIdentity(), to), cb, 0.f);
    SortByDistance(cb.all.hits);
    return std::move(cb.all.hits);
}

std::vector<ColliderRecord*> WorldImpl::Overlap(btCollisionObject& probe, const QueryFilter& filter) {
    EnsureBuilt();
    OverlapCallback cb(*this, filter, &probe);
    world->contactTest(&probe, cb);
    return std::move(cb.found);
}

// Expects in.collider to be set. For a collider on a body the transform reported is the body's,
// not the collider's own, in line with the object that contact messages name.
void WorldImpl::FillHit(const QueryHit& in, RaycastHit& out) const {
    out.point = ToEng(in.point);
    out.normal = ToEng(in.normal);
    out.distance = in.distance;
    out.triangleIndex = in.triangle;
    out.collider = Ref<Collider>(in.collider->collider);
    out.rigidbody = in.collider->body ? Ref<Rigidbody>(in.collider->body->rb) : Ref<Rigidbody>();
    out.transform = in.collider->body ? Ref<Transform>(&in.collider->body->rb->transform())
                                      : Ref<Transform>(&in.collider->collider->transform());
}

namespace {
std::vector<ColliderRecord*> SphereOverlap(WorldImpl& w, Vector3 position, float radius, const QueryFilter& f) {
    // A zero or negative radius is raised to 0.0001, so the query acts almost like a point. Shape
    // and probe live on the stack, which works because Overlap finishes with them before
    // returning.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    return w.Overlap(probe, f);
}

// Reports colliders touched at the start separately from those met on the way. touchingAtStart is
// filled even when the direction is too short or the distance is 0 and no sweep takes place.
std::vector<QueryHit> SphereSweep(WorldImpl& w, Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                  const QueryFilter& f, std::vector<ColliderRecord*>& touchingAtStart) {
    touchingAtStart = SphereOverlap(w, origin, radius, f);
    Vector3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vector3(0.f);
    float reach = Reach(maxDistance);
    if (dir == Vector3(0.f) || reach <= 0) return {};
    btSphereShape sphere(std::max(radius, 1e-4f));
    auto hits = w.Sweep(sphere, ToBt(origin), ToBt(origin + dir * reach), f, true);
    // A collider that already overlaps the sphere could also turn up in the sweep, so it is taken
    // out here to appear in one of the two lists only. Erasing keeps the order, so the rest stays
    // nearest first.
    std::erase_if(hits, [&](const QueryHit& h) {
        return std::find(touchingAtStart.begin(), touchingAtStart.end(), h.collider) != touchingAtStart.end();
    });
    return hits;
}
}  // namespace

}  // namespace detail

using detail::World;

// ---------------------------------------------------------------- settings

Vector3 Physics::gravity() { return World().gravity; }
void Physics::SetGravity(Vector3 value) {
    auto& w = World();
    w.gravity = value;
    w.world->setGravity(detail::ToBt(value));
    // A sleeping body is not simulated until something wakes it, so bodies at rest would stay
    // where they are after gravity changes.
    for (auto& b : w.bodies) b->body->activate(true);
}
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { World().queriesHitTriggers = value; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Layers index an array of masks and are used as shift counts on 32 bits, so a value outside
    // this range must not get further.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        LogError("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    auto& w = World();
    if (ignore) {
        // Both rows are written to keep the matrix symmetric, which lets lookups read either one.
        // For layers 3 and 5, row 3 gets bit 5 and row 5 gets bit 3.
        w.layerIgnore[a] |= 1u << b;
        w.layerIgnore[b] |= 1u << a;
    } else {
        w.layerIgnore[a] &= ~(1u << b);
        w.layerIgnore[b] &= ~(1u << a);
    }
    // The broadphase asks its filter when a pair forms, so pairs it already holds have to be
    // looked at again under the new matrix.
    w.RefreshAllProxies();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (World().layerIgnore[a] >> b) & 1u;
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    auto& w = World();
    int ia = a.GetInstanceID(), ib = b.GetInstanceID();
    // Ordering the ids makes (a, b) and (b, a) one entry, so it can be undone with the arguments
    // the other way round.
    std::pair<int, int> key{std::min(ia, ib), std::max(ia, ib)};
    if (ignore) w.ignoredPairs.insert(key);
    else w.ignoredPairs.erase(key);
    // A collider that is not being simulated has no proxies to refresh. Its pair is stored by id
    // all the same and is found once it takes part.
    for (const Collider* c : {&a, &b})
        if (auto* rec = c->native()) w.RefreshProxies(detail::ObjectOf(*rec));
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    int ia = a.GetInstanceID(), ib = b.GetInstanceID();
    return World().ignoredPairs.count({std::min(ia, ib), std::max(ia, ib)}) > 0;
}

// ---------------------------------------------------------------- rays

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask, QueryTriggerInteraction t) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, t);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t mask,
                      QueryTriggerInteraction t) {
    float len = glm::length(direction);
    float reach = detail::Reach(maxDistance);
    // Too short a direction cannot be normalised, and no reach means nothing to search. Both count
    // as a miss and leave hit as it was.
    if (len < 1e-6f || reach <= 0) return false;
    auto& w = World();
    detail::QueryHit h;
    // Dividing by the length makes maxDistance count in world units: direction (0, 0, 2) with a
    // limit of 10 ends 10 units away, not 20.
    Vector3 end = origin + direction / len * reach;
    if (!w.RayClosest(detail::ToBt(origin), detail::ToBt(end), w.MakeFilter(mask, t), h)) return false;
    w.FillHit(h, hit);
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t mask, QueryTriggerInteraction t) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, t);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t mask,
                                            QueryTriggerInteraction t) {
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    float reach = detail::Reach(maxDistance);
    if (len < 1e-6f || reach <= 0) return out;
    auto& w = World();
    Vector3 end = origin + direction / len * reach;
    for (auto& h : w.RayAll(detail::ToBt(origin), detail::ToBt(end), w.MakeFilter(mask, t))) {
        out.emplace_back();
        w.FillHit(h, out.back());
    }
    return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggerInteraction t) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, mask, t);
}

bool Physics::Linecast(Vector3 start, Vector3 end, uint32_t mask, QueryTriggerInteraction t) {
    RaycastHit hit;
    return Linecast(start, end, hit, mask, t);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, uint32_t mask, QueryTriggerInteraction t) {
    Vector3 d = end - start;
    float len = glm::length(d);
    if (len < 1e-6f) return false;
    // Raycast normalises d itself, so the length goes in as the limit and the ray stops at end.
    // Lines longer than kFarDistance are cut there.
    return Raycast(start, d, hit, len, mask, t);
}

// ---------------------------------------------------------------- spheres

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t mask, QueryTriggerInteraction t) {
    auto& w = World();
    std::vector<detail::ColliderRecord*> atStart;
    // Sweeps for all hits and not just the nearest, because the nearest may be a collider touched
    // at the start. Once those are removed, the front of the sorted list is the answer.
    auto hits = detail::SphereSweep(w, origin, radius, direction, maxDistance, w.MakeFilter(mask, t), atStart);
    if (hits.empty()) return false;
    w.FillHit(hits.front(), hit);
    return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, uint32_t mask,
                         QueryTriggerInteraction t) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, mask, t);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               uint32_t mask, QueryTriggerInteraction t) {
    auto& w = World();
    std::vector<detail::ColliderRecord*> atStart;
    auto hits = detail::SphereSweep(w, origin, radius, direction, maxDistance, w.MakeFilter(mask, t), atStart);
    Vector3 dir = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vector3(0.f);
    std::vector<RaycastHit> out;
    // Colliders touched at the start have no meaningful contact point or fraction, so their hits
    // are made up by hand. They go first, which keeps the whole list nearest first. With too short
    // a direction they are the only results and their normal is zero.
    for (auto* c : atStart) {
        detail::QueryHit h;
        h.collider = c;
        h.normal = detail::ToBt(-dir);
        out.emplace_back();
        w.FillHit(h, out.back());
        out.back().point = Vector3(0.f);
    }
    for (auto& h : hits) {
        out.emplace_back();
        w.FillHit(h, out.back());
    }
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, uint32_t mask, QueryTriggerInteraction t) {
    auto& w = World();
    std::vector<Collider*> out;
    // The pointers are borrowed, not owned, and come in the order of discovery, not by distance.
    for (auto* c : detail::SphereOverlap(w, position, radius, w.MakeFilter(mask, t))) out.push_back(c->collider);
    return out;
}

bool Physics::CheckSphere(Vector3 position, float radius, uint32_t mask, QueryTriggerInteraction t) {
    return !OverlapSphere(position, radius, mask, t).empty();
}

// ---------------------------------------------------------------- one collider

Bounds Collider::bounds() const {
    auto* w = detail::FindWorld();
    // A collider that is not in the simulation has no shape to measure, so it reports default
    // bounds.
    if (!native_ || !w) return Bounds();
    w->EnsureBuilt();
    btVector3 lo, hi;
    // Measures this collider's own shape at its own place, even when it is one part of a body. The
    // box is aligned to the world axes, so a cube of half size 1 turned by 45 degrees about y
    // reaches about 1.41 along x and z.
    native_->shape->getAabb(w->ShapeWorld(*native_), lo, hi);
    Bounds b;
    b.SetMinMax(detail::ToEng(lo), detail::ToEng(hi));
    return b;
}

// Tests this collider alone: layers, masks and the trigger setting play no part, so a trigger can
// be hit here even when queriesHitTriggers is off.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    auto* w = detail::FindWorld();
    if (!native_ || !w || !enabled_) return false;
    w->EnsureBuilt();
    float reach = detail::Reach(maxDistance);
    if (reach <= 0) return false;
    // The direction is used as it comes, so the limit and the reported distance are in world units
    // when it has length 1.
    btVector3 from = detail::ToBt(ray.origin), to = detail::ToBt(ray.origin + ray.direction * reach);
    btCollisionObject* object = detail::ObjectOf(*native_);
    if (!object) return false;
    // Uses the same exact test as the world-wide rays, so both give the same answer for boxes,
    // spheres and capsules.
    if (detail::IsPrimitive(*native_)) {
        detail::QueryHit h;
        float fraction = 1.f;
        if (!detail::ExactRay(*w, *native_, from, to, fraction, h.normal)) return false;
        h.collider = native_;
        h.point = from.lerp(to, fraction);
        h.normal.safeNormalize();
        h.distance = fraction * reach;
        w->FillHit(h, hit);
        return true;
    }
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Passes this collider's shape and placement explicitly, so for a part of a body the other
    // parts are not tested.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), object, native_->shape.get(),
                                    w->ShapeWorld(*native_), cb);
    if (!cb.hasHit()) return false;
    detail::QueryHit h;
    h.collider = native_;
    h.point = cb.m_hitPointWorld;
    h.normal = cb.m_hitNormalWorld.safeNormalize();
    h.distance = cb.m_closestHitFraction * reach;
    w->FillHit(h, hit);
    return true;
}

// Works in the shape's own space and goes back to world space at the end. A position inside a
// supported shape comes back as it is, because q starts as p and changes only for points outside.
// A disabled collider still answers if it has a native record.
Vector3 Collider::ClosestPoint(Vector3 position) const {
    auto* w = detail::FindWorld();
    if (!native_ || !w) return position;
    w->EnsureBuilt();
    btTransform t = w->ShapeWorld(*native_);
    btVector3 p = t.invXform(detail::ToBt(position));
    const btCollisionShape* shape = native_->shape.get();
    btVector3 q = p;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // Clamping each axis gives the nearest point of the box: with half extents 1, (3, 0.5,
            // 0) becomes (1, 0.5, 0).
            q.setValue(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()), std::clamp(p.z(), -h.z(), h.z()));
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(shape)->getRadius();
            // The comparison also keeps a point at the centre away from normalized(), which cannot
            // handle a zero vector.
            if (p.length() > r) q = p.normalized() * r;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            int axis = cap->getUpAxis();
            btVector3 seg(0, 0, 0);
            // Finds the nearest point on the core segment first; from there the capsule is a
            // sphere around that point.
            seg[axis] = std::clamp(p[axis], -cap->getHalfHeight(), cap->getHalfHeight());
            btVector3 d = p - seg;
            if (d.length() > cap->getRadius()) q = seg + d.normalized() * cap->getRadius();
            break;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            // A sphere of radius 0 stands in for the point, so Bullet's convex distance test can
            // measure it against the hull.
            btSphereShape point(0);
            btVoronoiSimplexSolver simplex;
            btGjkPairDetector gjk(&point, static_cast<const btConvexShape*>(shape), &simplex, nullptr);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = btTransform(btQuaternion::getIdentity(), p);
            // The hull sits at the origin without rotation, so the point that comes back as world
            // space is in the hull's own space, as the final transform expects.
            input.m_transformB = btTransform::getIdentity();
            btPointCollector out;
            gjk.getClosestPoints(input, out, nullptr);
            // A point inside the hull gives no positive distance, so q keeps the position itself.
            // Otherwise the collector holds the point on the second shape, which is the hull.
            if (out.m_hasResult && out.m_distance > 0) q = out.m_pointInWorld;
            break;
        }
        default:
            LogWarning("ClosestPoint works on boxes, spheres, capsules and convex meshes only ('" +
                       sceneObject().name + "')");
            return position;
    }
    return detail::ToEng(t(q));
}

}  // namespace eng
