#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Bounds.hpp"
#include "engine/math/Ray.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace eng {

class Rigidbody;
namespace detail {
struct ColliderRecord;
}

// What every collider is set to; copies take all of it (a shape's own size is copied with its class).
struct ColliderSettings {
    bool operator==(const ColliderSettings&) const = default;

protected:
    PhysicMaterialRef sharedMaterial_;
    bool enabled_ = true;
    bool isTrigger_ = false;
};

// A collision shape on a scene object. Colliders on an object with a body, or below it, form
// that body's shape; the others are static.
class Collider : public Component, public ColliderSettings {
public:
    Collider() = default;
    // A copy takes the settings, never the native shape.
    Collider(const Collider& other);
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // The material shared with other colliders; null means the default material.
    const PhysicMaterialRef& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(PhysicMaterialRef material) { sharedMaterial_ = std::move(material); }

    Rigidbody* attachedRigidbody() const;
    // World axis-aligned box around the shape; empty while not in the simulation.
    Bounds bounds() const;
    // The point of the shape nearest to position (position itself when inside).
    Vector3 ClosestPoint(Vector3 position) const;
    // A ray against this collider alone.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    detail::ColliderRecord* native() const { return native_; }
    void SetNative(detail::ColliderRecord* record) { native_ = record; }

protected:
    // The shape's size or kind changed: rebuilt before the next use.
    void ShapeChanged();

private:
    void Refresh();
    detail::ColliderRecord* native_ = nullptr;
    bool live_ = false;  // between the enable and disable steps
};

}  // namespace eng
