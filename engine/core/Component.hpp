#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace eng {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;

class Component;
using CloneFn = std::unique_ptr<Component> (*)(const Component&);

// A component on a scene object. Every component gets the creation, enable, disable and destroy
// steps; only behaviours get the frame steps.
class Component : public Object {
public:
    Component() = default;
    // A copy takes the settings, never the identity or the life-cycle state.
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Life cycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Application events, sent to components on active objects.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics messages, sent to the collider's object and to its body's object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

    virtual bool IsBehaviour() const { return false; }
    bool IsAwake() const { return awoken_; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    CloneFn cloneFn_ = nullptr;
    uint64_t seq_ = 0;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool destroyed_ = false;
};

}  // namespace eng
