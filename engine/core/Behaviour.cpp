/*
 * Forwards timed-routine calls to the scheduler of the current Runtime, naming this behaviour as
 * the owner.
 */
#include "engine/core/Behaviour.hpp"

#include "engine/core/RoutineScheduler.hpp"
#include "engine/core/Runtime.hpp"

namespace eng {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Runtime::Current().routines().Start(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle) Runtime::Current().routines().Stop(handle.id);
}
void Behaviour::StopAllRoutines() { Runtime::Current().routines().StopAll(*this); }

namespace {
// Both arguments are taken by value so the coroutine keeps them across the wait; references could
// dangle once Invoke returns.
Routine InvokeAfter(std::function<void()> fn, float seconds) {
    co_await WaitSeconds(seconds);
    fn();
}
}  // namespace

void Behaviour::Invoke(std::function<void()> fn, float seconds) { StartRoutine(InvokeAfter(std::move(fn), seconds)); }

}  // namespace eng
