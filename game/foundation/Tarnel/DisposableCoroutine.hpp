#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace Tarnel {

// A started routine and the behaviour it runs on; disposing stops it.
class DisposableCoroutine {
public:
    DisposableCoroutine(eng::Behaviour& component, eng::RoutineHandle routine)
        : component_(&component), routine_(routine) {}

    void Dispose() {
        if (auto* c = component_.Get()) c->StopRoutine(routine_);
    }
    eng::RoutineHandle routine() const { return routine_; }

private:
    eng::Ref<eng::Behaviour> component_;
    eng::RoutineHandle routine_;
};

}  // namespace Tarnel
