#pragma once
// Private to engine/physics: a cheap overlap test for trigger boxes against triangle meshes.
#include <btBulletCollisionCommon.h>

namespace eng::detail {

struct TriggerMeshOverlapFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithmCreateFunc* fallback = nullptr;  // solid pairs keep Bullet's own algorithm
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
};

// Box-against-mesh pairs go through the overlap test when either side is a trigger.
struct TriggerMeshOverlap {
    TriggerMeshOverlapFunc boxMesh, meshBox;
    void Register(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
};

}  // namespace eng::detail
