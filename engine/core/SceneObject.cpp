/*
 * Implements scene objects and the small accessors of components as a thin layer over the current
 * runtime. Creation, activation and lookup by plain name or tag go to the runtime, while path
 * lookup walks the roots of the loaded scenes and then their transforms. Attach takes ownership of
 * a component before the runtime hears of it. A lookup without a match returns null or an empty
 * list.
 */
#include "engine/core/SceneObject.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {

SceneObject::SceneObject() = default;
SceneObject::~SceneObject() {
    // Components go before the object's own identity.
    components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}

void SceneObject::SetActive(bool value) { Runtime::Current().SetObjectActive(*this, value); }

void SceneObject::Attach(std::unique_ptr<Component> component, CloneFn clone) {
    Component* c = component.get();
    // Owner and clone function are set before the runtime is told, because accessors such as
    // transform() go straight through owner_. The raw pointer stays good after the move: the
    // vector owns the component but does not hold it in place.
    c->owner_ = this;
    c->cloneFn_ = clone;
    components_.push_back(std::move(component));
    Runtime::Current().OnComponentAttached(*c);
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    SceneObject* found = nullptr;
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        // For "a/b/c" this looks for a root "a" and asks its transform for "b/c". Roots may share
        // a name, so a miss under one goes on to the next.
        for (auto* s : Runtime::Current().LoadedScenes())
            for (auto* r : s->roots)
                if (r->name == rootName && r->activeInHierarchy())
                    if (auto* t = r->transform().Find(rest); t && t->sceneObject().activeInHierarchy())
                        return &t->sceneObject();
        return nullptr;
    }
    Runtime::Current().ForEachObject(
        [&](SceneObject& o) {
            if (o.name != nameOrPath) return true;
            found = &o;
            return false;
        },
        false);
    return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    Runtime::Current().ForEachObject(
        [&](SceneObject& o) {
            if (o.tag != tag) return true;
            found = &o;
            return false;
        },
        false);
    return found;
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    Runtime::Current().ForEachObject(
        [&](SceneObject& o) {
            if (o.tag == tag) out.push_back(&o);
            return true;
        },
        false);
    return out;
}

Component::~Component() = default;
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
bool Component::CompareTag(std::string_view tag) const { return owner_->tag == tag; }

void Behaviour::SetEnabled(bool value) { Runtime::Current().SetBehaviourEnabled(*this, value); }
bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && awoken_ && !destroyed_ && sceneObject().activeInHierarchy();
}

}  // namespace eng
