/*
 * Runs started routines as a list of entries, each owning a root coroutine and remembering the
 * innermost suspended one as its leaf. Start resumes a routine at once; a wait calls Park, which
 * records the condition on the entry in `running`, and control falls back to Resume. Later passes
 * go through the list and resume the entries whose condition holds. An entry that is executing is
 * only flagged to stop, and is finished once it suspends or ends.
 */
#include "engine/core/RoutineScheduler.hpp"

#include "engine/core/Behaviour.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"

namespace eng {
namespace {
// Set only while Resume is on this thread's stack; it tells Park which entry the suspending
// coroutine belongs to.
thread_local RoutineEntry* running = nullptr;
}

RoutineEntry* RoutineScheduler::Running() { return running; }

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Hands control straight to the awaiting parent. A root has no parent, and the no-op handle
    // returns control to Resume.
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    LogError("Routine stopped by an exception");
    // Resume sees the flag when control comes back and finishes the entry.
    if (running) running->stopRequested = true;
}

void detail::Park(std::coroutine_handle<> h, WaitKind kind, double until, std::function<bool()> predicate) {
    RoutineEntry* e = running;
    if (!e) return;  // awaited outside the scheduler: nothing will resume it
    e->leaf = h;
    e->wait = kind;
    e->until = until;
    e->predicate = std::move(predicate);
    e->awaiting = 0;
    // Lets RunFrameWaits skip a routine that parked during the current frame.
    e->parkedFrame = Runtime::Current().frameCount();
}
double detail::ScaledNow() { return Runtime::Current().time(); }
double detail::RealNow() { return Runtime::Current().realtimeSinceStartup(); }

bool RoutineHandle::IsRunning() const {
    auto* rt = Runtime::CurrentOrNull();
    return rt && id && rt->routines().IsRunning(id);
}
void RoutineHandle::await_suspend(std::coroutine_handle<> h) const {
    // Must follow Park, which clears `awaiting`. The predicate stays as a second way to wake up;
    // Resume clears both, so one wait wakes the routine once. —
    uint64_t awaited = id;
    detail::Park(h, WaitKind::Until, 0, [awaited] { return !RoutineHandle{awaited}.IsRunning(); });
    // Also resumed directly when the awaited routine ends, whatever the order the two run in.
    if (running) running->awaiting = awaited;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

// Destroying a coroutine that is not suspended is undefined, so a running entry is flagged and
// Compact leaves it in the list.
void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (!e->running) Finish(*e);
        else e->stopRequested = true;
    Compact();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.sceneObject().activeInHierarchy()) {
        LogWarning("Routine couldn't be started because the object '" + owner.sceneObject().name +
                   "' is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = Ref<Behaviour>(&owner);
    entry->root = routine.Release();
    entry->leaf = entry->root;
    // Refers to the heap object, so it stays valid when the vector grows or the pointer is moved
    // into it.
    RoutineEntry& e = *entry;
    entries_.push_back(std::move(entry));
    // Copied beforehand so that the handle does not depend on the entry after Resume, which may
    // already have finished it.
    uint64_t id = e.id;
    Resume(e);  // runs at once up to its first wait
    return RoutineHandle{id};
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    // Resumes nest when a routine starts another one; restoring the previous entry lets the outer
    // routine park correctly afterwards.
    RoutineEntry* previous = running;
    running = &e;
    e.running = true;
    e.wait = WaitKind::None;
    e.awaiting = 0;
    e.leaf.resume();
    e.running = false;
    running = previous;
    if (e.root.done() || e.stopRequested) {
        Finish(e);
        ResumeWaitersOf(e.id);
    }
}

void RoutineScheduler::ResumeWaitersOf(uint64_t id) {
    // By index: a resumed waiter may start routines of its own.
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& w = *entries_[i];
        if (w.awaiting != id || w.finished || w.running) continue;
        w.awaiting = 0;
        Behaviour* owner = w.owner.Get();
        if (!owner || !owner->sceneObject().activeInHierarchy()) {
            Finish(w);
            continue;
        }
        Resume(w);
    }
}

// Runs at most once per entry. Destroying the root also destroys the child routines held in its
// frame.
void RoutineScheduler::Finish(RoutineEntry& e) {
    if (e.finished) return;
    e.finished = true;
    if (e.root) e.root.destroy();
    e.root = {};
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& e : entries_)
        if (e->id == id && !e->finished) {
            if (e->running) e->stopRequested = true;
            else Finish(*e);
        }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
    for (auto& e : entries_)
        if (!e->finished && e->owner.Get() == &owner) {
            if (e->running) e->stopRequested = true;
            else Finish(*e);
        }
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    for (auto& e : entries_)
        if (e->id == id) return !e->finished;
    return false;
}

void RoutineScheduler::Run(const std::function<bool(RoutineEntry&)>& ready) {
    size_t n = entries_.size();  // routines started meanwhile wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.finished || e.running) continue;
        Behaviour* owner = e.owner.Get();
        // A routine whose owner is gone or inactive is ended for good, not paused.
        if (!owner || !owner->sceneObject().activeInHierarchy()) {
            Finish(e);
            continue;
        }
        if (ready(e)) Resume(e);
    }
    Compact();
}

// Kept apart from Finish so that entries are not erased while Run is walking the list by index.
void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](auto& e) { return e->finished && !e->running; });
}

void RoutineScheduler::RunFrameWaits() {
    auto& rt = Runtime::Current();
    int frame = rt.frameCount();
    double now = rt.time();
    double real = rt.realtimeSinceStartup();
    Run([&](RoutineEntry& e) {
        // A routine parked in frame 10 is considered from frame 11 on, so even a wait of zero
        // seconds lasts until the next frame.
        if (e.parkedFrame >= frame) return false;
        switch (e.wait) {
            case WaitKind::NextFrame: return true;
            case WaitKind::Seconds: return now >= e.until;
            case WaitKind::Realtime: return real >= e.until;
            case WaitKind::Until: return e.predicate && e.predicate();
            case WaitKind::While: return !e.predicate || !e.predicate();
            default: return false;
        }
    });
}

// Has no frame test, so several fixed steps within one frame can each advance a routine by one
// wait.
void RoutineScheduler::RunFixedStepWaits() {
    Run([](RoutineEntry& e) { return e.wait == WaitKind::FixedStep; });
}

void RoutineScheduler::RunEndOfFrameWaits() {
    Run([](RoutineEntry& e) { return e.wait == WaitKind::EndOfFrame; });
}

}  // namespace eng
