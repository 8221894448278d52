/*
 * Runs an engine runtime for tests: each step advances the manual clock before running a frame,
 * and a restart swaps the engine but keeps its data folder.
 */
#include "tests/support/TestRuntime.hpp"

#include <atomic>
#include <unistd.h>

namespace eng::test {

Runtime::Runtime(std::filesystem::path dataDir) {
    if (dataDir.empty()) {
        static std::atomic<int> counter{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("brontix-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids recur, so an earlier run may have left a folder of this name.
        std::filesystem::remove_all(dataDir);
        ownsDir_ = true;
    }
    dataDir_ = dataDir;
    logs_ = std::make_unique<LogCapture>();
    log::SetConsole(false);
    Start();
}

void Runtime::Start() {
    auto clock = std::make_unique<ManualClock>();
    // Taken before the move empties clock; Restart replaces it, so don't keep references from
    // clock() across one.
    clock_ = clock.get();
    RuntimeOptions options;
    options.clock = std::move(clock);
    options.dataDir = dataDir_;
    options.headless = true;
    runtime_ = std::make_unique<eng::Runtime>(std::move(options));
}

Runtime::~Runtime() {
    // Reset here, since members are otherwise destroyed after this body, when the folder is
    // already gone.
    runtime_.reset();
    log::SetConsole(true);
    if (ownsDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Runtime::Step(double dt) {
    clock_->Advance(dt);
    runtime_->Frame();
}

void Runtime::Steps(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Runtime::Restart() {
    runtime_->RaiseQuit();
    // Without this, Start would build the new runtime while the old one still held the folder.
    runtime_.reset();
    Start();
}

}  // namespace eng::test
