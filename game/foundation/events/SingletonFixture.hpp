#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Runtime.hpp"
#include "game/foundation/util/TypeName.hpp"

// A scene component that exists once per run: found in the scenes or created on first use,
// kept across scene loads when asked, and duplicates remove themselves when created.
template <class T>
class SingletonFixture : public eng::Behaviour {
public:
    static inline eng::Ref<T> instance;
    bool dontDestroyOnLoad = true;

    // Never null.
    static T* Instance() {
        if (T* alive = instance.Get()) return alive;
        T* found = eng::FindFirstObjectOfType<T>();
        if (!found) found = eng::SceneObject::Create(SimpleTypeName<T>())->template AddComponent<T>();
        instance = found;
        if (found->dontDestroyOnLoad) eng::DontDestroyOnLoad(&found->sceneObject());
        return found;
    }
    static bool IsInstanceExisting() { return static_cast<bool>(instance); }

    void Awake() override {
        if (T* alive = instance.Get()) {
            if (alive->GetInstanceID() == GetInstanceID()) return;
            eng::Log("Duplicate Singleton: Destroy " + sceneObject().name);
            eng::DestroyImmediate(&sceneObject());
            return;
        }
        instance = static_cast<T*>(this);
        if (dontDestroyOnLoad) eng::DontDestroyOnLoad(&sceneObject());
    }
};
