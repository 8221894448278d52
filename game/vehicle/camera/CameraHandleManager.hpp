#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"

class KVDCamera;
class TPSCamera;

// The active cameras of the last Track, Ramp or Fly scene; filled by their managers, never cleared.
struct CameraHandleManager {
    static inline eng::Ref<KVDCamera> kvdCamera;
    static inline eng::Ref<TPSCamera> tpsCamera;
    static inline eng::Ref<eng::Camera> camera;

    // A camera rig is on when its object is active and its behaviour enabled.
    static void SetRigOn(eng::Behaviour* rig, bool on) {
        if (!rig) return;
        rig->sceneObject().SetActive(on);
        rig->SetEnabled(on);
    }
};
