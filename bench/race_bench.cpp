// The RaceTest race headless: the player's car on the path at full gas and five AI rivals, from the
// start to the last finish (at most 240 s of game time). The figure is game time over wall time on one
// core; the goal is at least 250.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "content/Content.hpp"
#include "content/vehicle/RaceTestScene.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/vehicle/KVD_CarController.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

void BM_RaceTestSixCars(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int respawns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::test::Runtime rt;
        eng::Random::InitState(1);  // the same race every run
        content::RegisterScenes();
        content::Install();
        rt.runtime().LoadScene("RaceTest");
        // As the headless game runs: nobody watches, so nothing draws.
        rt.runtime().GetSubsystem<eng::RenderSystem>().SetDrawPolicy(eng::RenderSystem::DrawPolicy::OnlyForImages);
        rt.Step(1.0 / 60);
        content::RaceTestGamePlay* race = content::RaceTest();
        state.ResumeTiming();
        if (!race) {
            state.SkipWithError("no RaceTest scene");
            return;
        }
        auto begin = std::chrono::steady_clock::now();
        int frames = 0;
        for (; frames < 60 * 240 && content::RaceFrame(*race); ++frames) rt.Step(1.0 / 60);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        gameSeconds += frames / 60.0;
        respawns += race->respawns;
        for (size_t i = 0; i < race->cars.size(); ++i)
            std::printf("  %s finished at %.1f s\n", race->cars[i]->sceneObject().name.c_str(), race->finishTimes[i]);
    }
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s"] = gameSeconds;
    state.counters["respawns"] = respawns;
}
BENCHMARK(BM_RaceTestSixCars)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
