#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/Options.hpp"
#include "content/Content.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace {

// Headless time: exactly one 60 Hz frame per step, so runs are repeatable.
class SteppedClock : public eng::Clock {
public:
    double Now() const override { return frames_ / 60.0; }
    void Tick() { ++frames_; }

private:
    long frames_ = 0;
};

const char* kUsage =
    "usage: brontix [--headless] [--frames N] [--data-dir DIR] [--scene NAME] [--screenshot FILE]\n"
    "               [--sdk-profile FILE] [--autoplay]\n";

}  // namespace

int main(int argc, char** argv) {
    AppOptions options = ParseOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "brontix: %s\n%s", options.error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::printf("%s", kUsage);
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    bool hasDisplay = (display && *display) || (wayland && *wayland);
    options.headless = options.headlessForced || !hasDisplay;

    auto clock = std::make_unique<SteppedClock>();
    SteppedClock* stepped = clock.get();
    eng::RuntimeOptions ro;
    ro.clock = std::move(clock);
    if (!options.dataDir.empty()) ro.dataDir = options.dataDir;
    ro.headless = options.headless;

    content::RegisterScenes();
    eng::Runtime runtime(std::move(ro));

    // Log lines also go to a file in the data folder.
    std::ofstream logFile(runtime.dataDir() / "brontix.log", std::ios::app);
    int sink = eng::log::AddSink([&logFile](eng::LogLevel, const std::string& text) {
        logFile << text << '\n';
        logFile.flush();
    });

    content::Install();
    if (!options.scene.empty()) {
        if (!eng::SceneManager::Has(options.scene)) {
            eng::LogError("No scene named " + options.scene);
            eng::log::RemoveSink(sink);
            return 2;
        }
        runtime.LoadScene(options.scene);
    } else {
        runtime.LoadScene(0);
    }

    auto next = std::chrono::steady_clock::now();
    const auto frameTime = std::chrono::microseconds(16667);
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        stepped->Tick();
        runtime.Frame();
        if (runtime.QuitRequested()) break;
        if (options.frames < 0) {
            // Real-time pacing when running without a frame budget.
            next += frameTime;
            std::this_thread::sleep_until(next);
        }
    }
    runtime.RaiseQuit();
    eng::log::RemoveSink(sink);
    return 0;
}
