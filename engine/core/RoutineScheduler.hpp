#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace eng {

class Behaviour;

struct RoutineEntry {
    uint64_t id = 0;
    Ref<Behaviour> owner;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int parkedFrame = 0;
    std::function<bool()> predicate;
    uint64_t awaiting = 0;  // id of the started routine this one waits for
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

// Runs the timed routines of all behaviours at their points of the frame.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    // Ends every routine (the runtime's teardown).
    void Clear();
    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const Behaviour& owner);
    bool IsRunning(uint64_t id) const;
    // Resumes routines whose wait is over; kinds: frame waits, fixed step, end of frame.
    void RunFrameWaits();
    void RunFixedStepWaits();
    void RunEndOfFrameWaits();
    size_t Count() const { return entries_.size(); }

    static RoutineEntry* Running();

private:
    void Resume(RoutineEntry& entry);
    void Run(const std::function<bool(RoutineEntry&)>& ready);
    void Finish(RoutineEntry& entry);
    // Resumes, at once, the routines waiting for the one that just ended.
    void ResumeWaitersOf(uint64_t id);
    void Compact();

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace eng
