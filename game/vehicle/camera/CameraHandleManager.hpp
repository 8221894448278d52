#pragma once
#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"

class KVDCamera;
class TPSCamera;

// The active cameras of the last Track, Ramp or Fly scene; filled by their managers, never cleared.
struct CameraHandleManager {
    static inline eng::Ref<KVDCamera> kvdCamera;
    static inline eng::Ref<TPSCamera> tpsCamera;
    static inline eng::Ref<eng::Camera> camera;
};
