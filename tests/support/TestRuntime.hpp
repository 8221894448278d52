#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace eng::test {

// A headless runtime with a manual clock, a temporary data folder and captured log lines.
class Runtime {
public:
    explicit Runtime(std::filesystem::path dataDir = {});
    ~Runtime();

    eng::Runtime& runtime() { return *runtime_; }
    ManualClock& clock() { return *clock_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    LogCapture& logs() { return *logs_; }

    // Advances the clock by dt and runs one frame.
    void Step(double dt = 0.02);
    void Steps(int frames, double dt = 0.02);
    // Steps until pred holds or maxSeconds of clock time pass; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred pred, double maxSeconds = 10, double dt = 0.02) {
        for (double t = 0; t < maxSeconds; t += dt) {
            if (pred()) return true;
            Step(dt);
        }
        return pred();
    }
    // Ends this runtime (the quit event and store save) and starts a fresh one on the same data folder,
    // as the next start of the program would.
    void Restart();

private:
    void Start();
    std::filesystem::path dataDir_;
    bool ownsDir_ = false;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<LogCapture> logs_;
    std::unique_ptr<eng::Runtime> runtime_;
};

}  // namespace eng::test
