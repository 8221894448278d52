#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Types.hpp"

namespace eng {

// Position, rotation and scale relative to the parent, and the hierarchy.
class Transform : public Component {
public:
    Transform() = default;
    // A copy takes the local pose; the hierarchy is rebuilt by whoever copies the objects.
    Transform(const Transform& other)
        : Component(other),
          localPosition_(other.localPosition_),
          localRotation_(other.localRotation_),
          localScale_(other.localScale_) {}

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 euler);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 euler);

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    void SetForward(Vector3 f);
    void SetUp(Vector3 u);

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const;
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 euler, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 target, Vector3 worldUp = Vector3(0, 1, 0));

    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose by default; false keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by name or by path "a/b".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Raised on every change of this transform's own pose; lets caches (physics) notice moves.
    uint64_t version() const { return version_; }
    // Whether the world pose is held from an earlier read (a change here or above drops it).
    bool worldPoseCached() const { return cached_ != 0; }

private:
    friend class Runtime;
    friend class SceneObject;
    void Touch() {
        ++version_;
        InvalidateWorld();
    }
    // Forgets the cached world pose here and below. A node with a cache always has a parent with one,
    // so the walk stops where nothing is cached.
    void InvalidateWorld() {
        if (cached_ == 0) return;
        cached_ = 0;
        for (Transform* c : children_) c->InvalidateWorld();
    }
    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8 };

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    // World pose, computed on the first read after a change here or above.
    mutable uint8_t cached_ = 0;
    mutable Vector3 worldPosition_{0.f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1.f};
    mutable Matrix4x4 worldMatrix_{1.f};
};

}  // namespace eng
