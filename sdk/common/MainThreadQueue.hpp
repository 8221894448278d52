#pragma once
#include <functional>

#include "engine/core/Subsystem.hpp"

namespace sdk::common {

// How a stand-in hands a callback to the game's main thread, as the real SDKs' main-thread continuations
// do: posts from any thread, run at the start of a later frame once their delay (unscaled real time,
// counted from the first frame that sees them) has passed, in due-time then posting order.
// Posts made while no runtime pumps the queue wait for one; a runtime that ends drops what is left.
class MainThreadQueue : public eng::Subsystem {
public:
    ~MainThreadQueue() override;
    void Run(eng::FramePhase phase) override;

    // Makes sure the current runtime pumps the queue. Call on the main thread.
    static void Attach();
    static void Post(std::function<void()> action, double delaySeconds = 0);
    static size_t Pending();
};

}  // namespace sdk::common
