// Track level 1 headless with the sea: the automated player drives off while five rivals race,
// then its car goes over the side into the sea and floats until its engine dies and the level is
// lost. The figure is game time over wall time (goal: at least 250). The level's load time with its
// sea is track_level_bench's BM_TrackLevel1Load (goal: under 150 ms).
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/Content.hpp"
#include "content/track/TrackAutoPlayer.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"
#include "game/modes/TrackGamePlay.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "game/water/OceanCollison.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

void BM_TrackLevel1IntoTheSea(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int notLost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::test::Runtime rt;
        content::RegisterScenes();
        content::Install();
        TrackLevelGlobalEvent::ResetStatics();
        TrackGamePlay::gameMode = BrontixMode::Track;
        TrackGamePlay::trackLevelIndex = 0;
        content::TrackAutoPlayer::enabled = true;
        content::TrackAutoPlayer::finished = false;
        bool lost = false;
        auto token = TrackLevelGlobalEvent::OnLose.Add([&lost] { lost = true; });
        state.ResumeTiming();
        auto begin = std::chrono::steady_clock::now();
        rt.runtime().LoadScene("Track");
        int frames = 0, lostAt = -1;
        bool thrown = false;
        TrackGamePlay* gp = nullptr;
        for (; frames < 60 * 120 && (lostAt < 0 || frames < lostAt + 120); ++frames) {
            rt.Step(1.0 / 60);
            if (!gp) gp = eng::FindFirstObjectOfType<TrackGamePlay>();
            KVD_CarController* car = gp ? gp->currentCarController.Get() : nullptr;
            if (!thrown && car && car->canControl && car->speed > 40 && gp->trackLevelInstance) {
                // Over the side: beside the road and above the sea, still going.
                OceanCollison* sea = gp->trackLevelInstance->GetOceanCollision();
                const eng::Vector3 p = car->transform().position();
                car->rigid->SetPosition(eng::Vector3(p.x, sea ? sea->height + 15 : p.y, p.z) +
                                        car->transform().right() * 60.f);
                thrown = true;
            }
            if (lost && lostAt < 0) lostAt = frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        gameSeconds += frames / 60.0;
        notLost += !lost;
        state.PauseTiming();
        TrackLevelGlobalEvent::OnLose.Remove(token);
        content::TrackAutoPlayer::enabled = false;
        state.ResumeTiming();
    }
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["not_lost"] = notLost;
}
BENCHMARK(BM_TrackLevel1IntoTheSea)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
