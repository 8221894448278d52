/*
 * Keeps one live T in a static reference, filled by Awake or, if asked for sooner, by the search
 * in I(). Both paths end in CheckAndInit, so Init runs on whichever comes first. A T that wakes
 * while another is alive destroys its own scene object. IRaw reads the reference without searching
 * or initialising.
 */
#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "game/foundation/Tarnel/ICanInit.hpp"

namespace Tarnel {

// A singleton that moves to the top of the hierarchy, survives scene loads and runs its Init once.
template <class T>
class PersistentSingleton : public eng::Behaviour {
public:
    static inline eng::Ref<T> _instance;
    static inline bool initialized = false;

    static T* I() {
        T* found = _instance.Get();
        if (!found) {
            found = eng::FindFirstObjectOfType<T>();
            if (found) _instance = found;
        }
        CheckAndInit();
        return found;
    }
    static T* IRaw() { return _instance.Get(); }

    void Awake() override {
        T* alive = _instance.Get();
        if (alive && alive != this) {
            eng::Destroy(&sceneObject());
            return;
        }
        _instance = static_cast<T*>(this);
        transform().SetParent(nullptr);
        eng::DontDestroyOnLoad(&sceneObject());
        CheckAndInit();
    }
    void OnDestroy() override { initialized = false; }

private:
    static void CheckAndInit() {
        T* alive = _instance.Get();
        if (initialized || !alive) return;
        // Set before Init, so that a call to I() from inside Init does not start it again.
        initialized = true;
        static_cast<ICanInit*>(alive)->Init();
    }
};

}  // namespace Tarnel
