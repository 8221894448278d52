/*
 * Keeps a collider in the physics world while it is both live and enabled. The enable, disable and
 * destroy steps and SetEnabled change a flag and call Refresh, which compares the flags with
 * native_ and adds or removes the collider. Trigger and shape changes reach the world only through
 * an existing native record.
 */
#include "engine/physics/Collider.hpp"

#include "engine/core/SceneObject.hpp"

#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/detail/WorldImpl.hpp"

namespace eng {

Collider::Collider(const Collider& other)
    : Component(other), ColliderSettings(other) {}

Collider::~Collider() {
    if (native_)
        if (auto* w = detail::FindWorld()) w->RemoveCollider(*this);
}

void Collider::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Refresh();
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (native_) {
        // Pending world changes are built before the read, so the answer reflects them; outside
        // the simulation the object hierarchy is searched instead.
        if (auto* w = detail::FindWorld()) w->EnsureBuilt();
        return native_->body ? native_->body->rb : nullptr;
    }
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    live_ = true;
    Refresh();
}

void Collider::OnDisable() {
    live_ = false;
    Refresh();
}

void Collider::OnDestroy() {
    live_ = false;
    Refresh();
    if (auto* w = detail::FindWorld()) w->ForgetCollider(GetInstanceID());
}

void Collider::Refresh() {
    bool want = live_ && enabled_;
    if (want && !native_) detail::World().AddCollider(*this);
    else if (!want && native_)
        if (auto* w = detail::FindWorld()) w->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    if (native_)
        if (auto* w = detail::FindWorld()) w->ShapeChanged(*this);
}

}  // namespace eng
