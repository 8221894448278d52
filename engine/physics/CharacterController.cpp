/*
 * Moves an upright capsule through the world by sweeping instead of by forces. MoveController
 * first pushes the capsule out of overlaps, then tries the move as up, across and down, so low
 * obstacles are climbed and the capsule settles back onto the ground. If that step ends on ground
 * too steep to stand on, the move is redone without it. The contacts gathered by the accepted
 * attempt become hit messages, sent only after the transform and velocity have been updated.
 */
#include "engine/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng {

// Without a world or native record this returns None and leaves the stored flags and velocity as
// they were. Otherwise MoveController writes velocity_ through its reference parameter.
CollisionFlags CharacterController::Move(Vector3 displacement) {
    auto* w = detail::FindWorld();
    if (!native() || !w) return CollisionFlags::None;
    collisionFlags_ = w->MoveController(*this, displacement, velocity_);
    return collisionFlags_;
}

namespace detail {
namespace {
// Caps how many surfaces one move can slide along; any movement still left after that is dropped.
constexpr int kSlideIterations = 4;

struct Contact {
    ColliderRecord* collider;
    btVector3 point, normal;
};

// Sums the pushes needed to leave overlapping colliders; the caller applies the total and tests
// again.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(WorldImpl& w, ColliderRecord& s) : world(w), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self.object.get();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Negative distance means overlap; the small tolerance stops mere touching from causing a
        // push.
        if (cp.getDistance() >= -1e-4f) return 0;
        bool selfFirst = w0->getCollisionObject() == self.object.get();
        ColliderRecord* other = world.Resolve(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                              selfFirst ? i1 : i0);
        if (!other || other->trigger || !world.Accepts(filter, *other)) return 0;
        // Bullet's normal points from B towards A, so it is flipped when needed to point from the
        // other collider towards this one.
        btVector3 n = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // Out of walls sideways only: a push up along an edge would climb it.
        if (n.y() < cosLimit) {
            n.setY(0);
            // A vertical normal, such as a flat ceiling's (0,-1,0), has nothing left once
            // flattened and adds no push.
            if (n.length2() < 1e-8f) return 0;
            n.normalize();
        }
        push += n * -cp.getDistance();
        return 0;
    }
    WorldImpl& world;
    ColliderRecord& self;
    QueryFilter filter;
    float cosLimit = 0.7f;
    btVector3 push{0, 0, 0};
};
}  // namespace

CollisionFlags WorldImpl::MoveController(CharacterController& cc, Vector3 displacement, Vector3& velocity) {
    EnsureBuilt();
    ColliderRecord* rec = cc.native();
    if (!rec || !rec->object || !rec->inWorld) return CollisionFlags::None;
    Transform& t = cc.transform();
    const btVector3 upAxis(0, 1, 0);
    // The capsule centre turned into world space; it is subtracted again before the transform is
    // written.
    btVector3 offset = quatRotate(ToBt(t.rotation()), ToBt(cc.center()));
    btVector3 start = ToBt(t.position()) + offset;
    btVector3 pos = start;
    float skin = std::max(1e-4f, cc.skinWidth());
    // Compared with the y of a surface normal: a limit of 45 degrees gives about 0.707, and
    // gentler ground has a larger y.
    float cosLimit = std::cos(std::clamp(cc.slopeLimit(), 0.f, 90.f) * Mathf::Deg2Rad);
    auto* capsule = static_cast<btConvexShape*>(rec->shape.get());

    QueryFilter filter;
    filter.solidsOnly = true;
    filter.ignoreCollider = rec;
    filter.matrixLayer = cc.sceneObject().layer;

    btVector3 disp = ToBt(displacement);
    // A tiny move is zeroed rather than returned early, so the overlap push and the ground probe
    // still run.
    if (disp.length() < cc.minMoveDistance()) disp.setValue(0, 0, 0);

    auto placeProbe = [&](const btVector3& p) {
        // The identity rotation keeps the capsule upright however the transform is turned.
        rec->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
    };

    // Out of anything the capsule already overlaps (a body moved into it, or it was placed there).
    for (int i = 0; i < 4; ++i) {
        placeProbe(pos);
        PenetrationCallback cb(*this, *rec);
        cb.filter = filter;
        cb.cosLimit = cosLimit;
        world->contactTest(rec->object.get(), cb);
        // Leaving one collider can push the capsule into another, hence the repeated passes until
        // no push remains.
        if (cb.push.length2() < 1e-10f) break;
        pos += cb.push;
    }

    std::vector<Contact> contacts;
    // Sweeps by delta from p; returns the distance moved, keeping the skin off any surface.
    auto sweep = [&](btVector3& p, const btVector3& delta, Contact* hitOut) -> bool {
        float len = delta.length();
        // Too short to give a direction. False means nothing stopped the sweep, true that a
        // surface did.
        if (len < 1e-7f) return false;
        btVector3 dir = delta / len;
        // Looks one skin width further than the move so the gap is kept: with length 1 and skin
        // 0.08, a hit at 0.5 moves the capsule 0.42.
        auto hits = Sweep(*capsule, p, p + dir * (len + skin), filter, false);
        // Surfaces we are leaving do not stop us.
        std::erase_if(hits, [&](const QueryHit& h) { return h.normal.dot(dir) > -1e-4f; });
        if (hits.empty()) {
            p += delta;
            return false;
        }
        const QueryHit& h = hits.front();
        float go = std::clamp(h.distance - skin, 0.f, len);
        p += dir * go;
        if (hitOut) *hitOut = {h.collider, h.point, h.normal};
        contacts.push_back({h.collider, h.point, h.normal});
        return true;
    };

    // Height of the capsule's lowest point before the move, the reference for every step height
    // check.
    float feet = start.dot(upAxis) -
                 (static_cast<btCapsuleShape*>(capsule)->getHalfHeight() + static_cast<btCapsuleShape*>(capsule)->getRadius());
    float vertical = disp.dot(upAxis);
    btVector3 horizontal = disp - upAxis * vertical;
    // Steps are climbed only while moving sideways without rising, so a jump gets no extra lift.
    bool walking = horizontal.length2() > 1e-12f && vertical <= 1e-6f;

    struct Outcome {
        btVector3 pos;
        CollisionFlags flags;
        bool steepLanding;
        size_t contactCount;
    };
    // Works on a copy of pos, so a second attempt starts from the same place; only contacts
    // carries over between attempts.
    auto attempt = [&](float stepUp) -> Outcome {
        btVector3 p = pos;
        CollisionFlags flags = CollisionFlags::None;
        size_t before = contacts.size();
        // Up: the step height, plus any upward part of the move.
        float rise = stepUp + std::max(vertical, 0.f);
        btVector3 risenFrom = p;
        Contact c{};
        // Hitting a ceiling during the step lift alone is not reported, as the caller did not ask
        // to go up.
        if (rise > 0 && sweep(p, upAxis * rise, &c) && vertical > 0) flags = flags | CollisionFlags::Above;
        float risen = (p - risenFrom).dot(upAxis);
        // A low ceiling can cut the lift short, and only the height really gained is undone later.
        float stepRaised = std::min(stepUp, risen);
        // Across, sliding along what we meet.
        btVector3 left = horizontal;
        for (int i = 0; i < kSlideIterations && left.length2() > 1e-12f; ++i) {
            btVector3 from = p;
            if (!sweep(p, left, &c)) break;
            float moved = (p - from).length();
            float total = left.length();
            // The part of the move not yet used: 1.0 requested and 0.4 moved leaves 0.6.
            btVector3 rest = left * (1.f - std::min(1.f, moved / total));
            // A rounded foot meeting an edge above the step height sees a gentle normal: still a wall.
            bool walkable = c.normal.dot(upAxis) >= cosLimit && c.point.dot(upAxis) <= feet + cc.stepOffset() + 1e-3f;
            if (walkable) {
                // Removing the part along the normal turns the move up the slope: (1,0,0) against
                // normal (-0.6,0.8,0) becomes (0.64,0.48,0).
                rest -= c.normal * rest.dot(c.normal);
            } else {
                flags = flags | CollisionFlags::Sides;
                // Flattening the normal makes a steep slope act as an upright wall, so sliding
                // along it cannot lift the capsule.
                btVector3 wall(c.normal.x(), 0, c.normal.z());
                if (wall.length2() < 1e-8f) break;
                wall.normalize();
                rest -= wall * rest.dot(wall);
                // Drops any climb carried over from a walkable slope met earlier.
                rest.setY(std::min(rest.y(), 0.f));
            }
            left = rest;
        }
        // Down: undo the step and take any downward part, then probe a little further for ground.
        float drop = stepRaised + std::max(-vertical, 0.f);
        // Probes past the drop so ground just below still counts as standing, although the capsule
        // descends by at most drop.
        float probe = drop + 2.f * skin + 0.01f;
        auto down = Sweep(*capsule, p, p - upAxis * (probe + skin), filter, false);
        // Keep only surfaces that face upwards, since walls and ceilings cannot carry the capsule.
        std::erase_if(down, [&](const QueryHit& h) { return h.normal.dot(upAxis) <= 1e-4f; });
        bool steep = false;
        if (!down.empty()) {
            const QueryHit& h = down.front();
            float go = std::clamp(h.distance - skin, 0.f, drop);
            p -= upAxis * go;
            bool walkable = h.normal.dot(upAxis) >= cosLimit;
            if (!walkable) {
                // Resting on an edge gives a tilted normal: the surface just past the edge decides.
                btVector3 toAxis = p - h.point;
                toAxis.setY(0);
                if (toAxis.length2() > 1e-10f) toAxis.normalize();
                // Starts slightly above the contact and a little outward from the capsule's axis,
                // so the short ray down lands on the surface beyond the edge.
                btVector3 from = h.point + upAxis * 0.05f - toAxis * 0.01f;
                QueryHit under;
                walkable = RayClosest(from, from - upAxis * 0.1f, filter, under) && under.normal.dot(upAxis) >= cosLimit;
            }
            // Nothing higher than the step height above the feet can be stepped onto.
            if (stepRaised > 0 && h.point.dot(upAxis) > feet + cc.stepOffset() + 1e-3f) walkable = false;
            if (walkable) flags = flags | CollisionFlags::Below;
            else steep = true;
            if (h.distance - skin <= drop + 2.f * skin + 0.01f) contacts.push_back({h.collider, h.point, h.normal});
        } else {
            p -= upAxis * drop;
        }
        return {p, flags, steep && stepRaised > 0, contacts.size() - before};
    };

    Outcome out = attempt(walking ? cc.stepOffset() : 0.f);
    if (walking && cc.stepOffset() > 0 && out.steepLanding) {
        // Stepping up onto a slope too steep to stand on: move as if there were no step.
        contacts.resize(contacts.size() - out.contactCount);
        out = attempt(0.f);
    }

    btVector3 moved = out.pos - start;
    t.SetPosition(ToEng(out.pos - offset));
    // Recomputed after SetPosition so that the stored signature matches the moved transform.
    rec->chainSig = ChainSignature(t);
    PlaceStandalone(*rec);
    float dt = Time::deltaTime();
    // Measured from the distance really covered, including any push out of overlaps: 0.1 in 0.02 s
    // gives 5. A zero time step gives zero.
    velocity = dt > 0 ? ToEng(moved / dt) : Vector3(0.f);

    // The hit messages go out after the move, once per collider, and survive handlers that
    // destroy things.
    std::vector<ControllerColliderHit> hits;
    std::vector<const Collider*> seen;
    Vector3 dir = displacement;
    float length = glm::length(dir);
    if (length > 1e-6f) dir /= length;
    for (auto& c : contacts) {
        // Only the first contact with each collider is reported, so its point and normal are the
        // ones sent.
        if (std::find(seen.begin(), seen.end(), c.collider->collider) != seen.end()) continue;
        seen.push_back(c.collider->collider);
        ControllerColliderHit h;
        h.controller = Ref<CharacterController>(&cc);
        h.collider = Ref<Collider>(c.collider->collider);
        h.rigidbody = c.collider->body ? Ref<Rigidbody>(c.collider->body->rb) : Ref<Rigidbody>();
        h.sceneObject = Ref<SceneObject>(&c.collider->collider->sceneObject());
        h.transform = Ref<Transform>(&c.collider->collider->transform());
        h.point = ToEng(c.point);
        h.normal = ToEng(c.normal);
        // The requested direction, not the path left after sliding.
        h.moveDirection = dir;
        h.moveLength = length;
        hits.push_back(h);
    }
    Ref<SceneObject> owner(&cc.sceneObject());
    for (auto& h : hits) {
        if (!owner || !h.collider) continue;
        std::vector<Ref<Component>> comps;
        // Handlers may add or remove components, so the loop runs over a copied list of references
        // and rechecks each one before calling it.
        for (auto& c : owner->components()) comps.emplace_back(c.get());
        for (auto& ref : comps)
            if (Component* c = ref.Get(); c && c->IsAwake() && owner && owner->activeInHierarchy())
                c->OnControllerColliderHit(h);
    }
    return out.flags;
}

}  // namespace detail
}  // namespace eng
