#pragma once

namespace eng {

struct Scene;
class SceneObject;

// Points of the frame where engine modules do their work, in frame order.
enum class FramePhase {
    FixedSimulation,  // inside each fixed step, after FixedUpdate
    Input,            // before Update
    Tweens,           // after Update and routines
    Animation,        // after tweens
    PreRender,        // after LateUpdate
    Render,
    PostRender,       // image passes and UI
};

// An engine module that the runtime drives (physics, input, tweens, animation, drawing, audio).
// Created on first use through Runtime::GetSubsystem and destroyed with the runtime.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void Run(FramePhase /*phase*/) {}
    // Called before a scene's objects are destroyed by a scene load.
    virtual void OnSceneUnloading() {}
};

}  // namespace eng
