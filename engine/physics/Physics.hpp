#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/LayerMask.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Ray.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace eng {

class Collider;

// The simulation's settings and its queries. Masks select layers of the colliders; by default
// queries leave out "Ignore Raycast", and they hit triggers unless queriesHitTriggers is off.
struct Physics {
    static Vector3 gravity();
    static void SetGravity(Vector3 value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // The layer collision matrix.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Two colliders that never touch, until undone.
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    static constexpr float kMaxDistance = Mathf::Infinity;

    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kMaxDistance,
                        uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kMaxDistance,
                        uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kMaxDistance,
                        uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, one hit each, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kMaxDistance,
                                              uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kMaxDistance,
                                              uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                         uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // A sphere swept along direction. Colliders it already touches at the start are not hit.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kMaxDistance, uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kMaxDistance,
                           uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the sweep meets, nearest first. Colliders touched at the start come first
    // with distance 0, point zero and the normal against the sweep.
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = kMaxDistance,
                                                 uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius,
                                                uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, uint32_t layerMask = LayerMask::DefaultRaycastLayers(),
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace eng
