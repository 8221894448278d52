// The home scene: its build with the map laid out (goal: under 50 ms), and a whole process from its
// start to the home scene's first frame, headless (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/Content.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/foundation/records/UserData.hpp"
#include "game/frontend/HomeSceneController.hpp"
#include "game/frontend/map/MapUIController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

void BM_HomeSceneBuild(benchmark::State& state) {
    eng::test::Runtime rt;
    content::RegisterScenes();
    content::Install();
    for (auto _ : state) {
        HomeSceneController::ResetStatics();
        rt.runtime().LoadScene(0);
        rt.Step(1.0 / 60);  // the start steps and the first frame
        // The map's tiles are laid out when it first opens.
        if (auto* map = eng::FindFirstObjectOfType<MapUIController>(true)) map->Show();
        state.PauseTiming();
        UserData::ResetStatics();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeSceneBuild)->Unit(benchmark::kMillisecond);

void BM_ProcessStartToHomeFirstFrame(benchmark::State& state) {
    const auto bin = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "brontix";
    const auto data = std::filesystem::temp_directory_path() / "brontix-home-bench";
    const std::string command = "'" + bin.string() + "' --headless --frames 1 --data-dir '" + data.string() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("the program failed");
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ProcessStartToHomeFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
