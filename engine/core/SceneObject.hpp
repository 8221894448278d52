/*
 * Defines the object that owns a list of components, with the templates that add and search them.
 * AddComponent builds a component and hands it to Attach with a function that can copy it; the
 * getters then find it by its dynamic type. Searches through children and parents go by way of
 * Transform, so their bodies stand after its header is included. Component's own getters forward
 * to the owner and are defined here too, so code that calls them needs this header.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace eng {

class Transform;
struct Scene;

// A named object in a scene: tag, layer, own active flag, a transform and components.
class SceneObject : public Object {
public:
    // Creates an object in the active scene (or under parent).
    static SceneObject* Create(std::string name = "Object", Transform* parent = nullptr);
    // Finds an active object by name, or by path "a/b/c" from a root.
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);

    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    // Marked for destruction at the end of this frame.
    bool IsDestroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        // Attaching can destroy the component, which would leave raw dangling. The Ref is taken
        // before Attach so that the result can be checked afterwards.
        Ref<T> ref(raw);
        // The lambda remembers T after the component is stored as a plain Component, so a copy
        // keeps its full type. This makes a usable copy constructor a requirement for every T
        // added here.
        Attach(std::move(component), [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        });
        return ref.Get();  // null when its creation step destroyed it
    }

    template <class T>
    T* GetComponent() const {
        // Goes in the order of the list, and T may be a base class, since the cast matches derived
        // components too. Destroyed components can still be in the list, so they are skipped.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    friend class Transform;
    SceneObject();
    void Attach(std::unique_ptr<Component> component, CloneFn clone);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    uint64_t seq_ = 0;
    bool activeSelf_ = true;
    // Starts false while activeSelf_ starts true, so a new object counts as inactive in searches
    // until this is set.
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

}  // namespace eng

#include "engine/core/Transform.hpp"

namespace eng {

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole branch, before its own components are
    // looked at. Otherwise the object itself comes first, then each child's branch in sibling
    // order, depth first.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_->children())
        if (auto* t = child->sceneObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : transform_->children())
        for (auto* t : child->sceneObject().template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    // Starts at this object itself and goes up to the root, so the nearest match wins. Active
    // state is not checked here, unlike in the child searches.
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->sceneObject().template GetComponent<T>()) return c;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return owner_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return owner_->GetComponentsInChildren<T>(inc);
}

}  // namespace eng
