/*
 * Keeps the local position, rotation and scale as the source of truth and derives world values
 * from them through the parent chain. World reads are cached under one bit each in cached_, while
 * world setters convert to local values and then call Touch, which raises the version and drops
 * the caches here and below. That walk stops at a node with no cache, so a read that caches must
 * leave its parent with a cache too. Hierarchy changes edit the child lists directly, and
 * SetParent finally reports to the Runtime.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quat.hpp"

namespace eng {

// Normalizing stops rounding errors from building up over many small turns, since rotating a
// vector assumes a unit quaternion.
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(Vector3 euler) { SetLocalRotation(Quat::Euler(euler)); }

Vector3 Transform::position() const {
    if (!(cached_ & kPosition)) {
        // TransformPoint fills no cache, so without this call the node could be cached under an
        // uncached parent. A later move of the grandparent would then stop at that parent and
        // leave this position stale.
        if (parent_) parent_->rotation();  // the parent holds a cache before this node does
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        cached_ |= kPosition;
    }
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    if (!(cached_ & kRotation)) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        cached_ |= kRotation;
    }
    return worldRotation_;
}
// Multiplies per axis and ignores rotation: a child scaled 3 in a parent scaled 2 gives 6. For a
// rotated child under an unevenly scaled parent this is only an approximation; the matrix holds
// the exact result.
Vector3 Transform::lossyScale() const {
    if (!(cached_ & kScale)) {
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        cached_ |= kScale;
    }
    return worldScale_;
}
void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
// World rotation is parent * local, so the local part is the parent's inverse times q.
void Transform::SetRotation(Quaternion q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Touch();
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}
Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(Vector3 euler) { SetRotation(Quat::Euler(euler)); }
void Transform::SetForward(Vector3 f) { SetRotation(Quat::LookRotation(f, Vector3(0, 1, 0))); }
void Transform::SetUp(Vector3 u) { SetRotation(Quat::FromToRotation(Vector3(0, 1, 0), u)); }

Matrix4x4 Transform::localToWorldMatrix() const {
    if (cached_ & kMatrix) return worldMatrix_;
    // translate * rotate * scale written out: the same values without two full matrix products.
    Matrix4x4 local = glm::mat4_cast(localRotation_);
    // Each of the first three columns is a rotated axis, so scaling the columns applies scale
    // before rotation. The fourth holds the translation.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.f);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    cached_ |= kMatrix;
    return worldMatrix_;
}
// Inverted anew on each call, so keep the result when converting many points.
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}
// Undoes the parents first, then this node's translation, rotation and scale. With position 5,
// scale 2 and no rotation or parent, 9 becomes 4 and then 2.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale flattens its axis, so the original coordinate cannot be recovered; 0 is
    // returned instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
// As TransformPoint but without translation, so vectors scale and turn yet ignore where the node
// is.
Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 r = glm::inverse(localRotation_) * inParent;
    auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // TransformDirection applies no scale, so a local delta of length 1 moves one world unit even
    // in a scaled hierarchy.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(Vector3 euler, bool worldSpace) {
    Quaternion q = Quat::Euler(euler);
    // Multiplying on the left turns about the world axes, on the right about the node's own.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quat::AngleAxis(angle, axis);
    // Turning the offset keeps the distance to the point: half a turn about y around the origin
    // takes (1,0,0) to (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}
void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    // Compares the squared length, so a target closer than about 1e-6 gives no usable direction
    // and the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so parenting a node to itself is refused too. A cycle would
    // make root() and the recursive reads run forever.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) {
            LogError("Cannot parent '" + sceneObject().name + "' under its own descendant");
            return;
        }
    // Read before the links change, because these values depend on the old parent.
    Vector3 pos = position();
    Quaternion rot = rotation();
    Vector3 scale = lossyScale();
    Transform* old = parent_;
    if (old) std::erase(old->children_, this);
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
        // Unlike the helper above, a zero parent scale keeps the world scale as the local one: 6
        // under 2 becomes 3, 6 under 0 stays 6.
        auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
        localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    // Needed on both paths: the scale was written directly, and with worldPositionStays false the
    // caches still hold the pose under the old parent.
    Touch();
    Runtime::Current().OnParentChanged(sceneObject(), old);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        LogError("Transform child out of bounds");
        return nullptr;
    }
    return children_[index];
}

// Each name is matched against direct children only, so "b" does not find a grandchild; "a/b"
// does. If the first "a" has no "b", the next child named "a" is tried.
Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->sceneObject().name != head) continue;
        if (slash == std::string_view::npos) return c;
        if (auto* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// A root counts its place in the scene's root list, or 0 without a scene.
int Transform::GetSiblingIndex() const {
    const std::vector<SceneObject*>* roots = nullptr;
    if (!parent_) {
        if (auto* s = sceneObject().scene()) roots = &s->roots;
        if (!roots) return 0;
        auto it = std::find(roots->begin(), roots->end(), &sceneObject());
        return static_cast<int>(it - roots->begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the removal, so the index is the final place: moving A to 1 in A, B, C
        // gives B, A, C.
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (parent_) move(parent_->children_, this);
    else if (auto* s = sceneObject().scene()) move(s->roots, &sceneObject());
}

// A number far above any real child count, which the clamp turns into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    // Loops over a copy because SetParent erases from children_ during the loop.
    for (auto* c : std::vector<Transform*>(children_)) c->SetParent(nullptr, true);
}

}  // namespace eng
