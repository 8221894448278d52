// A whole Track level 1 headless: load, the automated player's choice, walk, entry and drive to the
// finish with the rivals racing. The figure is game time over wall time on one core (goal: at least
// 250). Also the level load alone (goal: under 150 ms): ClearLevel then LoadLevel of Track level 1.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/Content.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

void StartTrackLevel1(eng::test::Runtime& rt) {
    content::RegisterScenes();
    content::Install();
    TrackLevelGlobalEvent::ResetStatics();
    TrackGamePlay::gameMode = BrontixMode::Track;
    TrackGamePlay::trackLevelIndex = 0;
    content::TrackAutoPlayer::finished = false;
    rt.runtime().LoadScene("Track");
    // As the headless game runs: nobody watches, so nothing draws.
    rt.runtime().GetSubsystem<eng::RenderSystem>().SetDrawPolicy(eng::RenderSystem::DrawPolicy::OnlyForImages);
}

void BM_TrackLevel1Run(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int unfinished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::test::Runtime rt;
        content::TrackAutoPlayer::enabled = true;
        StartTrackLevel1(rt);
        state.ResumeTiming();
        auto begin = std::chrono::steady_clock::now();
        int frames = 0;
        for (; frames < 60 * 180 && !content::TrackAutoPlayer::finished; ++frames) rt.Step(1.0 / 60);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        gameSeconds += frames / 60.0;
        unfinished += !content::TrackAutoPlayer::finished;
        state.PauseTiming();
        content::TrackAutoPlayer::enabled = false;
        state.ResumeTiming();
    }
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["unfinished"] = unfinished;
}
BENCHMARK(BM_TrackLevel1Run)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrackLevel1Load(benchmark::State& state) {
    eng::test::Runtime rt;
    StartTrackLevel1(rt);
    rt.Step(1.0 / 60);
    auto* gp = eng::FindFirstObjectOfType<TrackGamePlay>();
    if (!gp) {
        state.SkipWithError("no TrackGamePlay in the Track scene");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        gp->ClearLevel();
        state.ResumeTiming();
        gp->LoadLevel();
    }
    state.counters["cars"] = static_cast<double>(gp->carControllers.size());
}
BENCHMARK(BM_TrackLevel1Load)->Unit(benchmark::kMillisecond);

}  // namespace
