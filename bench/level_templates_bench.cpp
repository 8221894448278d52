// Cost of the Track and Ramp level templates: one level built whole (track, start layout, intro,
// triggers), and every level of both modes built into the level lists, as the track scene's first
// load does.
#include <benchmark/benchmark.h>

#include "content/track/TrackLevels.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/foundation/config/TrackDataManager.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

void BuildLevel(benchmark::State& state, BrontixMode mode) {
    eng::test::Runtime rt;
    const int index = static_cast<int>(state.range(0)) - 1;
    eng::SceneObject* root = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (root) eng::DestroyImmediate(root);
        root = eng::SceneObject::Create("Level");
        state.ResumeTiming();
        benchmark::DoNotOptimize(content::BuildTrackLevel(mode, index, *root));
    }
}

void BuildTrackLevel(benchmark::State& state) { BuildLevel(state, BrontixMode::Track); }
BENCHMARK(BuildTrackLevel)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BuildRampLevel(benchmark::State& state) { BuildLevel(state, BrontixMode::Ramp); }
BENCHMARK(BuildRampLevel)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void FillLevelLists(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            eng::test::Runtime rt;
            TrackDataManager data;
            state.ResumeTiming();
            content::FillTrackLevelLists(data);
            benchmark::DoNotOptimize(data.trackLevels.data());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(FillLevelLists)->Unit(benchmark::kMillisecond);

}  // namespace
