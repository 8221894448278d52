// A trigger box against a triangle mesh only needs to know whether they overlap. Bullet's convex-against-
// mesh path works out penetration depths triangle by triangle (GJK, then EPA), which for a box buried in
// the road, such as a volume riding along with a car, costs more than the rest of the step. This test
// separates the box from each triangle near it by the standard 13 axes and stops at the first overlap.
#include "engine/physics/detail/TriggerMeshOverlap.hpp"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <new>

namespace eng::detail {
namespace {

// Half extents h centred at the origin against triangle v (in the box's frame).
bool BoxTriangleOverlap(const btVector3& h, const btVector3 v[3]) {
    for (int a = 0; a < 3; ++a) {
        float lo = std::min({v[0][a], v[1][a], v[2][a]}), hi = std::max({v[0][a], v[1][a], v[2][a]});
        if (lo > h[a] || hi < -h[a]) return false;
    }
    const btVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    auto separated = [&](const btVector3& axis) {
        if (axis.length2() < 1e-12f) return false;
        float p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
        float r = h.x() * std::abs(axis.x()) + h.y() * std::abs(axis.y()) + h.z() * std::abs(axis.z());
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    if (separated(e[0].cross(e[1]))) return false;
    const btVector3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const btVector3& u : unit)
        for (const btVector3& edge : e)
            if (separated(u.cross(edge))) return false;
    return true;
}

struct OverlapCallback : btTriangleCallback {
    btTransform meshToBox;
    btVector3 halfExtents;
    bool hit = false;
    btVector3 where{0, 0, 0};  // a corner of the first triangle found, in the mesh's frame

    void processTriangle(btVector3* triangle, int, int) override {
        if (hit) return;
        btVector3 v[3] = {meshToBox(triangle[0]), meshToBox(triangle[1]), meshToBox(triangle[2])};
        if (!BoxTriangleOverlap(halfExtents, v)) return;
        hit = true;
        where = triangle[0];
    }
};

class TriggerMeshOverlapAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerMeshOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b) {
        manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    ~TriggerMeshOverlapAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const bool boxFirst = a->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
        const btCollisionObjectWrapper* boxWrap = boxFirst ? a : b;
        const btCollisionObjectWrapper* meshWrap = boxFirst ? b : a;
        result->setPersistentManifold(manifold_);
        manifold_->clearManifold();
        auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
        const btTransform boxInMesh = meshWrap->getWorldTransform().inverse() * boxWrap->getWorldTransform();
        OverlapCallback callback;
        callback.meshToBox = boxInMesh.inverse();
        callback.halfExtents = box->getHalfExtentsWithMargin();
        btVector3 lo, hi;
        box->getAabb(boxInMesh, lo, hi);
        mesh->processAllTriangles(&callback, lo, hi);
        if (!callback.hit) return;
        // One point is all a trigger reads: that they overlap.
        const btVector3 point = meshWrap->getWorldTransform()(callback.where);
        const btVector3 normal = (boxWrap->getWorldTransform().getOrigin() - point).safeNormalize();
        const btVector3 onSecond = boxFirst ? point : boxWrap->getWorldTransform().getOrigin();
        result->addContactPoint(boxFirst ? normal : -normal, onSecond, -0.01f);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.f;
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

bool IsTrigger(const btCollisionObjectWrapper* w) {
    return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}
}  // namespace

btCollisionAlgorithm* TriggerMeshOverlapFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                      const btCollisionObjectWrapper* a,
                                                                      const btCollisionObjectWrapper* b) {
    if (IsTrigger(a) || IsTrigger(b)) {
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerMeshOverlapAlgorithm));
        return new (memory) TriggerMeshOverlapAlgorithm(ci, a, b);
    }
    return fallback ? fallback->CreateCollisionAlgorithm(ci, a, b) : nullptr;
}

void TriggerMeshOverlap::Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
    boxMesh.fallback = config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE);
    meshBox.fallback = config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &boxMesh);
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &meshBox);
}

}  // namespace eng::detail
