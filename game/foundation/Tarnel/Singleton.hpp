/*
 * Holds the scene's T in a static reference that Awake fills. I() searches the scene when the
 * reference is empty, which serves callers that run before that Awake. A T that wakes while
 * another is alive destroys its own object.
 */
#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Runtime.hpp"
#include "game/foundation/util/TypeName.hpp"

namespace Tarnel {

// A scene singleton that is looked up, never created.
template <class T>
class Singleton : public eng::Behaviour {
public:
    static inline eng::Ref<T> _instance;

    static T* I() {
        if (T* alive = _instance.Get()) return alive;
        T* found = eng::FindFirstObjectOfType<T>();
        if (found) _instance = found;
        return found;
    }

    void Awake() override {
        T* alive = _instance.Get();
        // I() may already have stored this very object, so being set is not enough to make it a
        // duplicate.
        if (alive && alive != this) {
            eng::Destroy(&sceneObject());
            eng::LogError("2 instances of " + SimpleTypeName<T>() + " destroy 1");
            return;
        }
        _instance = static_cast<T*>(this);
    }
};

}  // namespace Tarnel
