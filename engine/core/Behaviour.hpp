#pragma once
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"

namespace eng {

// A component with an enabled flag and the frame steps.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}

    // Timed routines. They stop when the object is deactivated or destroyed, not when only
    // this behaviour is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Runs fn after `seconds` of scaled time, unless the object is deactivated first.
    void Invoke(std::function<void()> fn, float seconds);

    bool IsBehaviour() const override { return true; }
    bool HasStarted() const { return started_; }

private:
    friend class Runtime;
    bool enabled_ = true;
    bool started_ = false;
    int listIndex_ = -1;
};

}  // namespace eng
